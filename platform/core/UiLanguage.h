#pragma once

class QCoreApplication;

namespace platform {

// The programs speak Chinese: this sets the Chinese locale and loads Qt's own Chinese translations
// (standard buttons, file and print dialogs) when they are installed (Debian: qt6-translations-l10n).
class UiLanguage
{
public:
    // Returns false when Qt's translations were not found; the program's own texts are Chinese anyway.
    static bool installChinese(QCoreApplication& app);
};

} // namespace platform
