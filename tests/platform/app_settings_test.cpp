#include "platform/core/AppSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::AppSettings;

namespace {

// Every case gets its own settings folder, so nothing from the user's real settings leaks in.
class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppSettings::setStorageFolder(m_dir.path());
    }
    QTemporaryDir m_dir;
};

TEST_F(AppSettingsTest, LookDefaultsToSilverAndPersists)
{
    {
        AppSettings settings(QStringLiteral("KA1"));
        EXPECT_EQ(settings.applicationLook(), 217);
        settings.setApplicationLook(215);
        EXPECT_TRUE(settings.sync());
    }
    AppSettings reopened(QStringLiteral("KA1"));
    EXPECT_EQ(reopened.applicationLook(), 215);
    // The store is per program and under the maker's name.
    EXPECT_EQ(AppSettings(QStringLiteral("Sorvane")).applicationLook(), 217);
    EXPECT_TRUE(reopened.store().fileName().contains(QStringLiteral("Tavrix")));
}

TEST_F(AppSettingsTest, UnreadableLookFallsBackToDefault)
{
    AppSettings settings(QStringLiteral("KA1"));
    settings.setValue(QStringLiteral("ApplicationLook"), QStringLiteral("blue"));
    EXPECT_EQ(settings.applicationLook(), 217);
}

TEST_F(AppSettingsTest, RecentFilesKeepFourMostRecentFirst)
{
    {
        AppSettings settings(QStringLiteral("KA1"));
        for (const char* path : {"/a.fdd", "/b.fdd", "/c.fdd", "/d.fdd", "/e.fdd"})
            settings.addRecentFile(QString::fromUtf8(path));
        // Opening a listed file moves it to the front instead of listing it twice.
        settings.addRecentFile(QStringLiteral("/c.fdd"));
        settings.sync();
    }
    AppSettings reopened(QStringLiteral("KA1"));
    EXPECT_EQ(reopened.recentFiles(), (QStringList{QStringLiteral("/c.fdd"), QStringLiteral("/e.fdd"),
                                                   QStringLiteral("/d.fdd"), QStringLiteral("/b.fdd")}));
    reopened.removeRecentFile(QStringLiteral("/e.fdd"));
    EXPECT_EQ(reopened.recentFiles().size(), 3);
}

TEST_F(AppSettingsTest, RecentFilesKeepNonAsciiPathsUnchanged)
{
    const QString path = QStringLiteral("/tmp/滤波器/低通 1.fdd");
    {
        AppSettings settings(QStringLiteral("Sorvane"));
        settings.addRecentFile(path);
        settings.addRecentFile(QString());
    }
    EXPECT_EQ(AppSettings(QStringLiteral("Sorvane")).recentFiles(), QStringList{path});
}

TEST_F(AppSettingsTest, HandEditedListIsCleanedOnRead)
{
    AppSettings settings(QStringLiteral("KA1"));
    settings.setValue(QStringLiteral("RecentFiles"),
                      QStringList{QStringLiteral("/x"), QString(), QStringLiteral("/x"), QStringLiteral("/y"),
                                  QStringLiteral("/z"), QStringLiteral("/w"), QStringLiteral("/v")});
    EXPECT_EQ(settings.recentFiles(), (QStringList{QStringLiteral("/x"), QStringLiteral("/y"),
                                                   QStringLiteral("/z"), QStringLiteral("/w")}));
}

} // namespace
