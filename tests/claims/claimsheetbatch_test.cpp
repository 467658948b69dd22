/*
 * Checks batch printing from the claim query window, started by ToolButton5Click after a
 * confirmation answered Yes. SetUp adds claims 202609021 to 202609025, opens the dataset, shows
 * the window and installs a silent printer factory that names each new printer's PDF after a
 * running count. printBatch writes the start row into Edit1 and the sheet count into Edit2, and
 * printedClaims reads each numbered file back to find its claim number. The tests cover starting
 * at the current row, printing with no limit, and stopping when no printer can be made.
 */
#include "claims/claimquerysql.h"
#include "claims/claimquerywindow.h"
#include "tests/claims/claimserverfixture.h"
#include "tests/support/qtprinting.h"
#include "tests/support/testfolders.h"
#include "tests/support/tooloutput.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/report/reportpainter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPrinter>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The claim query window over five claims, its silent printer writing one PDF file per
// sheet into a fresh folder.
class ClaimSheetBatchTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        for (int n = 1; n <= 5; ++n)
            addClaim({ .fwzh = u("F001"), .sqdh = QStringLiteral("20260902%1").arg(n) });
        // Only the first claim has a fault text, so the PDFs can show that each sheet carries its
        // own claim.
        run("update gzd set gzms = '刹车异响' where sqdh = '202609021'");
        ClientDataSet &claims = *m_dm.CDS_spcx;
        claims.setCommandText(claimsql::claimSelect(QString(), u("100856")));
        claims.open();
        m_window = std::make_unique<Tcountqurryf>(m_dm);
        m_window->show();
        m_folder = testfolders::freshFolder(u("batch"));
        // The factory runs once per sheet. m_printed is incremented before the name is built, so
        // the files are 1.pdf, 2.pdf and so on in printing order, and returning nullptr stands for
        // a printer that cannot start.
        report::setSilentPrinterFactory([this]() -> std::unique_ptr<QPrinter> {
            if (m_printerMissing)
                return nullptr;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QStringLiteral("%1/%2.pdf").arg(m_folder).arg(++m_printed));
            return printer;
        });
    }

    void TearDown() override
    {
        // The factory captures this, so it is cleared before the fixture goes away.
        report::setSilentPrinterFactory({});
        // The posted deferred delete is run here so the window is gone before the base TearDown
        // unsets the data module.
        m_window.release()->close(); // it frees itself
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClaimServerTest::TearDown();
    }

    QLineEdit *edit(const char *name) const
    {
        return m_window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // The claim numbers the printed sheets show, in printing order.
    QStringList printedClaims() const
    {
        QStringList claims;
        for (int n = 1; n <= m_printed; ++n) {
            const QString text = tooloutput::pdfText(QStringLiteral("%1/%2.pdf").arg(m_folder).arg(n));
            // Every claim number starts with 20260902 and is nine characters long; a sheet without
            // one yields "?".
            const qsizetype at = text.indexOf(u("20260902"));
            claims.append(at < 0 ? u("?") : text.mid(at, 9));
        }
        return claims;
    }

    void printBatch(const char *start, const char *count)
    {
        edit("Edit1")->setText(u(start));
        edit("Edit2")->setText(u(count));
        DialogScript script;
        script.expectMessage(DialogButton::Yes).withText(u("您真的要打印选择的全部索赔单吗？"));
        m_window->ToolButton5Click();
    }

    std::unique_ptr<Tcountqurryf> m_window;
    QString m_folder;
    int m_printed = 0;
    bool m_printerMissing = false;
};

TEST_F(ClaimSheetBatchTest, FromTheCurrentRowForTheNumberOfSheets)
{
    // With Edit1 empty the batch starts at the current row 2 and prints three sheets: 022, 023 and
    // 024. The window then stands on row 5 and writes that number into Edit1, and the CDS_gs
    // parameter holds the last claim printed.
    m_dm.CDS_spcx->setRecNo(2);
    printBatch("", "3");
    EXPECT_EQ(printedClaims(), (QStringList { u("202609022"), u("202609023"), u("202609024") }));
    EXPECT_EQ(edit("Edit1")->text(), u("5"));
    EXPECT_EQ(m_dm.CDS_gs->param(u("sqdh")).toString(), u("202609024"));
}

TEST_F(ClaimSheetBatchTest, WithoutALimitThroughTheLastRowEachSheetWithItsOwnTexts)
{
    // Both an empty count and "0" mean printing through the last row.
    for (const char *count : { "", "0" }) {
        // The count is reset so that the second pass writes 1.pdf to 5.pdf again.
        m_printed = 0;
        printBatch("1", count);
        EXPECT_EQ(printedClaims(),
            (QStringList {
                u("202609021"), u("202609022"), u("202609023"), u("202609024"), u("202609025") }))
            << count;
        // After the last row there is no next one: Edit1 stays on it.
        EXPECT_EQ(edit("Edit1")->text(), u("5"));
    }
    // 1.pdf is claim 021 with the fault text, and 2.pdf must not repeat it.
    EXPECT_TRUE(tooloutput::pdfText(m_folder + u("/1.pdf")).contains(u("刹车异响")));
    EXPECT_FALSE(tooloutput::pdfText(m_folder + u("/2.pdf")).contains(u("刹车异响")));
}

TEST_F(ClaimSheetBatchTest, APrinterThatCannotStartStopsTheBatchOnItsClaim)
{
    m_printerMissing = true;
    edit("Edit1")->setText(u("3"));
    edit("Edit2")->setText(u("2"));
    DialogScript script;
    script.expectMessage(DialogButton::Yes).withTitle(u("提示"));
    // After the Yes, the missing printer raises a warning. Nothing is printed, and both Edit1 and
    // the dataset stay on row 3, where the batch began.
    script.expectMessage().withTitle(u("警告")).withIcon(DialogIcon::Warning);
    m_window->ToolButton5Click();
    EXPECT_EQ(m_printed, 0);
    EXPECT_EQ(edit("Edit1")->text(), u("3"));
    EXPECT_EQ(m_dm.CDS_spcx->recNo(), 3);
}

} // namespace
