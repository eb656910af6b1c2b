#include "platform/core/HandoverNames.h"

#include <QStringList>

#include <unistd.h>

namespace platform {

namespace {

std::string withUserAndSuffix(const char* fixedName, const QString& suffix)
{
    std::string name = "/";
    name += fixedName;
    name += '.';
    name += std::to_string(static_cast<unsigned long>(geteuid()));
    const std::string clean = HandoverNames::cleanSuffix(suffix);
    if (!clean.empty()) {
        name += '.';
        name += clean;
    }
    return name;
}

} // namespace

std::string HandoverNames::blockName(const QString& suffix)
{
    return withUserAndSuffix("ShareMem Sorvane Data Block", suffix);
}

std::string HandoverNames::eventName(const QString& suffix)
{
    return withUserAndSuffix("Sorvane Data Event", suffix);
}

std::string HandoverNames::cleanSuffix(const QString& suffix)
{
    std::string clean;
    for (const QChar c : suffix.left(kMaxSuffixLength)) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                          u == '-' || u == '_' || u == '.';
        clean += keep ? static_cast<char>(u) : '_';
    }
    return clean;
}

QString HandoverNames::suffixFromArguments(const QStringList& args)
{
    static const QString option = QStringLiteral("--ipc-suffix");
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(option + QLatin1Char('=')))
            return args[i].mid(option.size() + 1);
    }
    return {};
}

} // namespace platform
