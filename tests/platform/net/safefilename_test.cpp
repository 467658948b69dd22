#include "platform/net/safefilename.h"

#include <gtest/gtest.h>

struct NameCase
{
    const char *name;
    const char *expected;
};

// Names the case in test listings by its input, escaped to plain ASCII.
void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << ::testing::PrintToString(std::string(c.name));
}

class SafeFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SafeFileName, KeepsOnlyAFileNameInsideTheFolder)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(net::safeFileName(QString::fromUtf8(c.name)).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(ServerNames, SafeFileName,
    ::testing::Values(NameCase { "photo.jpg", "photo.jpg" },
        NameCase { "../../etc/passwd", "passwd" },
        NameCase { "..\\..\\windows\\win.ini", "win.ini" }, NameCase { "a/b\\c.txt", "c.txt" },
        NameCase { "/abs/path.png", "path.png" }, NameCase { "C:\\Users\\x\\evil.exe", "evil.exe" },
        NameCase { "C:evil.exe", "evil.exe" }, NameCase { "name:stream.txt", "name_stream.txt" },
        NameCase { "索赔照片_20240101.jpg", "索赔照片_20240101.jpg" },
        NameCase { "20240101_配件图片.JPG", "20240101_配件图片.JPG" },
        NameCase { "line\nbreak\t.jpg", "linebreak.jpg" }, NameCase { "..a.jpg", "..a.jpg" },
        NameCase { "..", "" }, NameCase { ".", "" }, NameCase { "dir/..", "" },
        NameCase { "folder/", "" }, NameCase { "C:", "" }, NameCase { "", "" }));

TEST(SafeLocalPath, JoinsTheFolderAndRefusesWhatHasNoName)
{
    EXPECT_EQ(net::safeLocalPath("/cache/pic", "../x.jpg"), QString("/cache/pic/x.jpg"));
    EXPECT_EQ(net::safeLocalPath("/cache/pic/", "图.jpg"), QString("/cache/pic/图.jpg"));
    EXPECT_EQ(net::safeLocalPath("/cache/pic", "a/.."), QString());
}
