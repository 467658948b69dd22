/*
 * Exercises the data-aware controls and InputLineEdit against a small stock dataset built by
 * makeStock. Each test binds a control to one field, moves the dataset cursor to check that the
 * control shows the current record, then types or clicks to check that the dataset enters Edit and
 * the field receives the value. Byte limits are counted in GBK. Read-only set on the dataset or on
 * a field refuses input, and refused text is reported through ErrorSpy once the operator leaves
 * the control. Combo boxes are filled by a filler callback, and the picture box reads and writes a
 * blob field.
 */
#include "platform/widgets/datacheckbox.h"
#include "platform/widgets/datacombobox.h"
#include "platform/widgets/datadateedit.h"
#include "platform/widgets/datalabel.h"
#include "platform/widgets/datalineedit.h"
#include "platform/widgets/datamaskededit.h"
#include "platform/widgets/datamemo.h"
#include "platform/widgets/datapicturebox.h"
#include "platform/widgets/inputlineedit.h"
#include "tests/platform/widgets/widgetfixture.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgettest;

namespace {

// Each test gets a fresh dataset from SetUp, so edits posted in one test never show up in another.
class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { makeStock(ds); }

    // Reads the current record's field as text, and this includes an edit that has not been posted
    // yet.
    QString value(const char *field) const
    {
        return ds.fieldValue(QString::fromLatin1(field)).toString();
    }

    ClientDataSet ds { QStringLiteral("cds") };
};

// The limit counts GBK bytes and drops whole characters only. With 5 bytes, '配件号码' at two bytes a
// character keeps two characters, because a third would need 6. A limit of 0 sets no limit.
// Upper-casing touches only ASCII, so with 4 bytes 'a配件' becomes 'A配', 3 bytes.
TEST(InputLineEdit, UpperCasesAsciiAndLimitsGbkBytes)
{
    const struct
    {
        bool upper;
        int maxBytes;
        QString typed;
        QString expected;
    } cases[] = {
        { true, 0, QStringLiteral("ab1-c"), QStringLiteral("AB1-C") },
        { true, 0, QStringLiteral("ａｂ配件x"), QStringLiteral("ａｂ配件X") }, // ASCII only
        { false, 0, QStringLiteral("ab"), QStringLiteral("ab") },
        { false, 6, QStringLiteral("配件号码"), QStringLiteral("配件号") }, // 2 bytes each
        { false, 5, QStringLiteral("配件号码"), QStringLiteral("配件") },
        { true, 4, QStringLiteral("a配件"), QStringLiteral("A配") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        InputLineEdit edit;
        edit.setUpperCase(c.upper);
        edit.setMaxBytes(c.maxBytes);
        typeText(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.expected);
    }
}

TEST(InputLineEdit, PasswordEchoShowsStars)
{
    InputLineEdit edit;
    edit.setPasswordEcho(true);
    typeText(&edit, QStringLiteral("ab1"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab1"));
    // text keeps what was typed, and displayText shows one star for each character.
    EXPECT_EQ(edit.displayText(), QStringLiteral("***"));
    // The windows colour read-only editors through the palette; the echo must not stop that.
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    edit.setPalette(palette);
    edit.resize(80, 24);
    // At x 70 of an 80 by 24 editor, far right of the three stars, the pixel shows the palette's
    // base colour.
    EXPECT_EQ(edit.grab().toImage().pixelColor(70, 12), QColor(192, 192, 192));
    edit.setPasswordEcho(false);
    // Once the echo is off the typed text shows again, so only the display was ever starred.
    EXPECT_EQ(edit.displayText(), QStringLiteral("ab1"));
}

// Binding shows the current record's value at once and follows ds.next(). Upper case applies to
// typed text, so 'b2x' is written to the field as 'B2X'. The first keystroke puts the dataset into
// Edit.
TEST_F(ControlsTest, LineEditFollowsTheCursorAndWritesWhatIsTyped)
{
    DataLineEdit edit;
    edit.setUpperCase(true);
    edit.bind(&ds, QStringLiteral("clh"));
    EXPECT_EQ(edit.text(), QStringLiteral("A100"));
    ds.next();
    EXPECT_EQ(edit.text(), QStringLiteral("B200"));

    edit.clear();
    typeText(&edit, QStringLiteral("b2x"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(value("clh"), QStringLiteral("B2X"));
    EXPECT_EQ(edit.text(), QStringLiteral("B2X"));
    // After the post the field still holds the upper-cased value.
    ds.post();
    EXPECT_EQ(ds.fieldValue(QStringLiteral("clh")).toString(), QStringLiteral("B2X"));
}

// clmc holds 6 bytes, so the fourth two-byte character of '前制动盘' is refused. setMaxBytes(2) then
// takes the place of the field's size and leaves room for one character.
TEST_F(ControlsTest, LineEditLimitsToTheFieldSizeInGbkBytes)
{
    DataLineEdit edit;
    edit.bind(&ds, QStringLiteral("clmc")); // 6 bytes
    edit.clear();
    typeText(&edit, QStringLiteral("前制动盘"));
    EXPECT_EQ(value("clmc"), QStringLiteral("前制动"));
    edit.setMaxBytes(2); // an explicit limit wins
    edit.clear();
    typeText(&edit, QStringLiteral("前制"));
    EXPECT_EQ(edit.text(), QStringLiteral("前"));
}

// Three refusals follow: the dataset read-only, the field read-only, and the dataset closed. In
// each, typing changes neither the text nor the dataset's state. Closing the dataset also empties
// the editor.
TEST_F(ControlsTest, TypingIsRefusedWhileTheFieldCannotChange)
{
    DataLineEdit edit;
    edit.bind(&ds, QStringLiteral("clh"));
    ds.setReadOnly(true);
    typeText(&edit, QStringLiteral("Z"));
    EXPECT_EQ(edit.text(), QStringLiteral("A100"));
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    ds.setReadOnly(false);
    ds.fieldByName(QStringLiteral("clh"))->setReadOnly(true);
    typeText(&edit, QStringLiteral("Z"));
    EXPECT_EQ(edit.text(), QStringLiteral("A100"));

    ds.close();
    EXPECT_EQ(edit.text(), QString());
    typeText(&edit, QStringLiteral("Z"));
    EXPECT_EQ(edit.text(), QString());
}

// kcl is numeric. While '1x' is typed, each text the field accepts is written, so '1' lands and
// 'x' is held back with no message yet.
TEST_F(ControlsTest, RefusedTextIsReportedWhenTheOperatorLeaves)
{
    ErrorSpy errors;
    DataLineEdit edit;
    edit.bind(&ds, QStringLiteral("kcl"));
    edit.clear();
    typeText(&edit, QStringLiteral("1x"));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("kcl")).toInt(), 1); // the last text that fitted
    EXPECT_TRUE(errors.messages.isEmpty());
    // Return is what reports the refusal: one message for the held-back text.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("1x")); // kept for the operator to correct
}

// rq stores eight digits and the editor shows them through the field's mask. Record 3 holds no
// date, so only placeholders show. Typing from position 0 fills the placeholders in order, and the
// stored value gets the digits without separators.
TEST_F(ControlsTest, MaskedEditShowsTheMaskAndStoresTheDigits)
{
    DataMaskedEdit edit;
    edit.bind(&ds, QStringLiteral("rq"));
    EXPECT_EQ(edit.editText(), QStringLiteral("2024/01/31"));
    ds.setRecNo(3);
    EXPECT_EQ(edit.editText(), QStringLiteral("____/__/__"));
    edit.setCursorPosition(0);
    typeText(&edit, QStringLiteral("20240229"));
    EXPECT_EQ(value("rq"), QStringLiteral("20240229"));
    ds.post();
    ds.first();
    EXPECT_EQ(edit.editText(), QStringLiteral("2024/01/31"));
    // setOwnMask takes the place of the field's mask, and the same stored digits show again with
    // dashes.
    edit.setOwnMask(QStringLiteral("9999-99-99"));
    EXPECT_EQ(edit.editText(), QStringLiteral("2024-01-31"));
}

// The filler runs on the first showPopup only, and a second drop-down reuses the list. Filling
// leaves the field and the dataset's state alone, and the current text stays the field's value.
TEST_F(ControlsTest, ComboFillsOnItsFirstDropDownOnly)
{
    DataComboBox combo;
    combo.setListOnly(true);
    int fills = 0;
    combo.setFiller([&] {
        ++fills;
        return QStringList { QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张") };
    });
    combo.bind(&ds, QStringLiteral("cgy"));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(fills, 0);
    combo.showPopup();
    combo.hidePopup();
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("王")); // the field's text, not the first
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    combo.setCurrentIndex(2);
    // Emitting activated stands in for the operator choosing item 2, after which the field holds
    // '张' and the dataset is in Edit.
    emit combo.activated(2);
    EXPECT_EQ(value("cgy"), QStringLiteral("张"));
    // cancel restores '王' in the field, and the combo shows it again.
    ds.cancel();
    EXPECT_EQ(combo.currentText(), QStringLiteral("王"));
}

// Once read-only, the combo opens no list, ignores the Down key and activated, and never fills
// again.
TEST_F(ControlsTest, ReadOnlyComboChangesNothing)
{
    DataComboBox combo;
    int fills = 0;
    combo.setFiller([&] {
        ++fills;
        return QStringList { QStringLiteral("王"), QStringLiteral("李") };
    });
    combo.bind(&ds, QStringLiteral("cgy"));
    combo.showPopup();
    combo.hidePopup();
    combo.setReadOnly(true);
    combo.showPopup();
    EXPECT_FALSE(combo.view()->isVisible());
    QTest::keyClick(&combo, Qt::Key_Down);
    emit combo.activated(1);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("王"));
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    // With listOnly off the combo has a line edit, and read-only reaches that edit too.
    combo.setListOnly(false);
    combo.setReadOnly(true);
    EXPECT_TRUE(combo.lineEdit()->isReadOnly());
}

// In EveryDropDown mode each showPopup calls the filler again, and the second call returns '902'
// as its second item. A refill clears both the typed text and the chosen index, so currentIndex is
// -1 after the second fill even though index 1 was chosen.
TEST(LazyComboBox, RefillsOnEveryDropDownAndClearsTheChoice)
{
    LazyComboBox combo;
    combo.setListOnly(false);
    int fills = 0;
    combo.setFiller(
        [&] {
            ++fills;
            return QStringList { QStringLiteral("901"), QString::number(900 + fills) };
        },
        LazyComboBox::FillMode::EveryDropDown);
    combo.setEditText(QStringLiteral("typed"));
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(combo.currentText(), QString());
    combo.setCurrentIndex(1);
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("902"));
    EXPECT_EQ(combo.currentIndex(), -1);
}

// A filler that throws DataSetError leaves the list empty and reports its message through
// ErrorSpy, and the next popup tries again. On that first successful fill the typed '王' survives,
// unlike in the refills of EveryDropDown mode.
TEST(LazyComboBox, AFirstFillKeepsWhatWasTypedAndAFailingFillerIsReported)
{
    ErrorSpy errors;
    LazyComboBox combo;
    combo.setListOnly(false);
    bool fail = true;
    combo.setFiller([&]() -> QStringList {
        if (fail)
            throw DataSetError(QStringLiteral("no server"));
        return { QStringLiteral("A") };
    });
    combo.setEditText(QStringLiteral("王"));
    combo.showPopup();
    EXPECT_EQ(errors.messages, QStringList { QStringLiteral("no server") });
    EXPECT_EQ(combo.count(), 0);
    fail = false;
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("王"));
}

TEST_F(ControlsTest, EditableComboWritesTheTypedText)
{
    DataComboBox combo;
    combo.setListOnly(false);
    combo.bind(&ds, QStringLiteral("cgy"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("王"));
    // selectAll makes the typed '赵' replace '王' rather than add to it. With listOnly off, typing
    // alone writes the field, with no popup.
    combo.lineEdit()->selectAll();
    typeText(combo.lineEdit(), QStringLiteral("赵"));
    EXPECT_EQ(value("cgy"), QStringLiteral("赵"));
}

// The zt field maps '1' to checked and '0' to unchecked. Record 4 holds an empty value and reads
// unchecked. Each click writes the other text.
TEST_F(ControlsTest, CheckBoxMapsItsTwoTexts)
{
    DataCheckBox box(QStringLiteral("正常"));
    box.bind(&ds, QStringLiteral("zt"));
    const struct
    {
        int recNo;
        bool checked;
    } rows[] = { { 1, true }, { 2, false }, { 4, false } }; // "1", "0", ""
    for (const auto &row : rows) {
        ds.setRecNo(row.recNo);
        EXPECT_EQ(box.isChecked(), row.checked) << row.recNo;
    }
    ds.first();
    box.click();
    EXPECT_EQ(value("zt"), QStringLiteral("0"));
    box.click();
    EXPECT_EQ(value("zt"), QStringLiteral("1"));
    ds.post();

    // setValues('0', '1') makes '0' the checked text, so the stored '1' now reads unchecked.
    box.setValues(QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_FALSE(box.isChecked());
    ds.setReadOnly(true);
    // A click while the dataset is read-only is turned back, and the field keeps '1'.
    box.click();
    EXPECT_FALSE(box.isChecked()); // undone
    EXPECT_EQ(value("zt"), QStringLiteral("1"));
}

// The label formats kcl with the field's display format, so 5 shows as 5.00. It uses plain text,
// so no field value is read as markup.
TEST_F(ControlsTest, LabelAndMemoShowTheirFields)
{
    ds.fieldByName(QStringLiteral("kcl"))->setDisplayFormat(QStringLiteral("#.00"));
    DataLabel label;
    label.bind(&ds, QStringLiteral("kcl"));
    EXPECT_EQ(label.text(), QStringLiteral("5.00"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);

    // The memo writes each setPlainText into the field, and both controls follow ds.next().
    DataMemo memo;
    memo.bind(&ds, QStringLiteral("clmc"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("刹车片"));
    memo.setPlainText(QStringLiteral("刹车"));
    EXPECT_EQ(value("clmc"), QStringLiteral("刹车"));
    ds.next();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("滤清器"));
    EXPECT_EQ(label.text(), QStringLiteral("7.00"));
}

// The date edit shows the eight-digit rq field with dashes and writes eight digits back for each
// date set.
TEST_F(ControlsTest, DateEditShowsDashesAndStoresEightDigits)
{
    DataDateEdit edit;
    edit.bind(&ds, QStringLiteral("rq"));
    EXPECT_EQ(edit.date(), QDate(2024, 1, 31));
    EXPECT_EQ(edit.text(), QStringLiteral("2024-01-31"));
    edit.setDate(QDate(2024, 2, 29));
    EXPECT_EQ(value("rq"), QStringLiteral("20240229"));
    ds.post();

    // With no date stored, hasDate is false and the text is blank. Setting the minimum date stands
    // for no date and writes an empty value.
    ds.setRecNo(3); // no date stored
    EXPECT_FALSE(edit.hasDate());
    EXPECT_EQ(edit.text().trimmed(), QString());
    edit.setDate(QDate(2023, 12, 1));
    EXPECT_EQ(value("rq"), QStringLiteral("20231201"));
    edit.setDate(edit.minimumDate());
    EXPECT_EQ(value("rq"), QString());
}

// Encodes a 4 by 2 single-colour image as PNG bytes, both to fill blob fields and to feed
// setPictureData.
QByteArray png(const QColor &colour)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The three rows hold a real PNG, bytes that are no picture, and an empty array. Only the first
// row shows a picture.
TEST(DataPictureBox, ShowsABlobFieldAndWritesNewPictures)
{
    ClientDataSet ds(QStringLiteral("pictures"));
    ds.addField(QStringLiteral("tp"), FieldType::Blob);
    ds.createDataSet();
    for (const QByteArray &bytes : { png(Qt::green), QByteArray("0xffff"), QByteArray() }) {
        ds.append();
        ds.fieldByName(QStringLiteral("tp"))->setValue(bytes);
        ds.post();
    }
    ds.first();

    DataPictureBox box;
    box.bind(&ds, QStringLiteral("tp"));
    EXPECT_TRUE(box.hasPicture());
    EXPECT_EQ(box.picture().size(), QSize(4, 2));
    ds.next(); // the empty-picture mark
    EXPECT_FALSE(box.hasPicture());
    ds.next();
    EXPECT_FALSE(box.hasPicture());

    // setPictureData writes the new bytes into the field and puts the dataset into Edit.
    EXPECT_TRUE(box.setPictureData(png(Qt::blue)));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("tp"))->asBytes(), png(Qt::blue));
    EXPECT_TRUE(box.hasPicture());

    // With stretch on, the 4 by 2 picture fills the 40 by 20 box, so the bottom-right pixel is
    // blue. Without stretch, that pixel lies outside the picture.
    box.setStretch(true);
    box.resize(40, 20);
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(39, 19), QColor(Qt::blue));
    box.setStretch(false);
    EXPECT_NE(box.grab().toImage().pixelColor(39, 19), QColor(Qt::blue));
}

// With no dataset bound, loadFile returns false for a missing file, and setPictureData still shows
// a picture.
TEST(DataPictureBox, UnboundItShowsAFile)
{
    DataPictureBox box;
    EXPECT_FALSE(box.loadFile(QStringLiteral("no such file.png")));
    EXPECT_TRUE(box.setPictureData(png(Qt::red)));
    EXPECT_TRUE(box.hasPicture());
}

} // namespace
