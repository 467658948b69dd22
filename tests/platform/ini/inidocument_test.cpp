#include "platform/ini/inidocument.h"
#include "platform/ini/inierror.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ChangeCase
{
    const char *name;
    QByteArray before;
    std::function<bool(IniDocument &)> change;
    QByteArray after;
};

TEST(IniDocument, ChangesTouchOnlyTheirOwnLines)
{
    const ChangeCase cases[] = {
        { "new key after the last line of its section, before the blank line",
            "[a]\r\nx=1\r\n\r\n[b]\r\n", [](IniDocument &d) { return d.setValue("a", "y", "2"); },
            "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\n" },
        { "new key in an empty last section without a line end", "[a]\r\n[b]",
            [](IniDocument &d) { return d.setValue("B", "k", "v"); }, "[a]\r\n[b]\r\nk=v\r\n" },
        { "a file with LF line ends keeps them", "[a]\nx=1",
            [](IniDocument &d) { return d.setValue("b", "z", "3"); }, "[a]\nx=1\n[b]\nz=3\n" },
        { "an empty file gets CR LF", "",
            [](IniDocument &d) { return d.setValue(" IP ", " port ", "211"); },
            "[IP]\r\nport=211\r\n" },
        { "the first of duplicate keys changes and keeps its spelling",
            "[a]\r\n  Port = 1 \r\nport=2\r\n",
            [](IniDocument &d) { return d.setValue("A", "PORT", "3"); },
            "[a]\r\nPort=3\r\nport=2\r\n" },
        { "the first of duplicate sections takes a new key", "[a]\r\nx=1\r\n[A]\r\ny=2\r\n",
            [](IniDocument &d) { return d.setValue("a", "z", "3"); },
            "[a]\r\nx=1\r\nz=3\r\n[A]\r\ny=2\r\n" },
        { "the same value again changes nothing", "[a]\r\nx=1\r\n",
            [](IniDocument &d) { return !d.setValue("a", "x", "1"); }, "[a]\r\nx=1\r\n" },
        { "erasing a key removes all its lines in the section that counts",
            "[a]\r\nx=1\r\ny=2\r\nX=3\r\n[a]\r\nx=4\r\n",
            [](IniDocument &d) { return d.removeKey("a", "x"); }, "[a]\r\ny=2\r\n[a]\r\nx=4\r\n" },
        { "erasing a missing key changes nothing", "[a]\r\nx=1\r\n",
            [](IniDocument &d) { return !d.removeKey("a", "y") && !d.removeKey("b", "x"); },
            "[a]\r\nx=1\r\n" },
        { "erasing a section removes every section of that name",
            "; head\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n[A]\r\nz=3\r\n",
            [](IniDocument &d) { return d.removeSection("a"); }, "; head\r\n[b]\r\ny=2\r\n" },
        { "comments and odd lines stay where they are",
            "junk before\r\n[a]\r\n; x=9\r\nno equals sign\r\nx=1\r\n",
            [](IniDocument &d) { return d.setValue("a", "x", "2"); },
            "junk before\r\n[a]\r\n; x=9\r\nno equals sign\r\nx=2\r\n" },
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document = IniDocument::parse(c.before);
        EXPECT_TRUE(c.change(document));
        EXPECT_EQ(document.toBytes(), c.after);
    }
}

TEST(IniDocument, ValuesAreTrimmedAndLoseOnePairOfQuotes)
{
    struct Case
    {
        const char16_t *written;
        const char16_t *read;
    };
    const Case cases[] = {
        { u"  padded\t ", u"padded" },
        { u"\"quoted\"", u"quoted" },
        { u"'single'", u"single" },
        { u"\"\"inner\"\"", u"\"inner\"" },
        { u"\"unbalanced'", u"\"unbalanced'" },
        { u"\"", u"\"" },
        { u"a=b;c", u"a=b;c" },
        { u"中文 [值]", u"中文 [值]" },
        { u"김x", u"?x" }, // no GBK encoding: the documented replacement
        { u"", u"" },
    };
    for (const Case &c : cases) {
        const QString written = QString::fromUtf16(c.written);
        SCOPED_TRACE(written.toStdString());
        IniDocument document;
        document.setValue("s", "k", written);
        const IniDocument reread = IniDocument::parse(document.toBytes());
        EXPECT_EQ(reread.value("s", "k"), QString::fromUtf16(c.read));
    }
}

TEST(IniDocument, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    const std::function<void(IniDocument &)> cases[] = {
        [](IniDocument &d) { d.setValue("s", "a=b", "v"); },
        [](IniDocument &d) { d.setValue("s", "  ", "v"); },
        [](IniDocument &d) { d.setValue("s", ";c", "v"); },
        [](IniDocument &d) { d.setValue("s", "[c", "v"); },
        [](IniDocument &d) { d.setValue("s", "k\nx", "v"); },
        [](IniDocument &d) { d.setValue("a]b", "k", "v"); },
        [](IniDocument &d) { d.setValue("", "k", "v"); },
        [](IniDocument &d) { d.setValue("s\rt", "k", "v"); },
        [](IniDocument &d) { d.setValue("s", "k", "x\r\n[t]\r\ny=1"); },
        [](IniDocument &d) { d.setValue("s", "k", "x\ny"); },
    };
    int index = 0;
    for (const auto &change : cases) {
        SCOPED_TRACE(index++);
        IniDocument document = IniDocument::parse("[s]\r\nk=1\r\n");
        EXPECT_THROW(change(document), IniError);
        EXPECT_EQ(document.toBytes(), QByteArray("[s]\r\nk=1\r\n"));
    }
}

} // namespace
