/*
 * Tests the label style dialog over a settings-store fixture. The dialog edits per-line font,
 * size, italic and fixed text, and only an OK that passes validation copies them into defs and
 * writes them to the store. An invalid size names the line, keeps the dialog open with what was
 * typed, and applies nothing. A settings file that cannot be read makes OK report a fault and keep
 * the dialog, and a later cancel leaves defs as they were.
 */
#include "common/UserText.h"
#include "support/LabelStyleStore.h"
#include "support/ui/WindowFixture.h"
#include "window/dialogs/LabelStyleDialog.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class LabelStyles : public LabelStyleStore {
protected:
    FakeMessages messages;
};

TEST_F(LabelStyles, ABadSizeIsNamedTheDialogKeepsWhatWasTypedCancelStoresNothingAndAnUnsavableStyleIsSaid)
{
    {
        // Cancel leaves defs at the default size 9 and writes no key.
        LabelStyleDialog cancelled(store, messages, defs);
        cancelled.txtFontSize[1]->setText(u"30"_s);
        cancelled.cmdCancel_Click();
        EXPECT_EQ(defs[1].FontSize, 9);
        EXPECT_EQ(key(1, u"FontSize"_s), u"<none>"_s);
    }
    LabelStyleDialog dialog(store, messages, defs);
    EXPECT_EQ(dialog.txtFontSize[5]->text(), u"9"_s);
    ASSERT_NE(dialog.txtFixed[11], nullptr);
    EXPECT_EQ(dialog.txtFixed[0], nullptr) << "a line without a fixed text has no box for one";

    dialog.open();
    dialog.CmbFont[0]->setCurrentIndex(1);
    dialog.txtFixed[11]->setText(u"שלום"_s);
    dialog.txtFontSize[4]->setText(u"big"_s);
    dialog.ChkItalic[5]->setChecked(true);
    dialog.cmdOK_Click();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].title, u"שגיאה"_s);
    EXPECT_EQ(messages.boxes[0].text,
              u"הגודל \"\u2068big\u2069\" בשורה \"כתובת\" אינו מספר שלם בין 1 ל-255. יש לתקן אותו."_s);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog.txtFixed[11]->text(), u"שלום"_s) << "with what was typed";
    EXPECT_EQ(defs[0].Font, 0) << "and nothing is taken yet";
    EXPECT_EQ(key(0, u"Font"_s), u"<none>"_s);

    // A line of size 0 would vanish from every label; 256 is one past the largest size.
    for (const auto& [size, boxes] : {std::pair{u"0"_s, 2}, {u"256"_s, 3}, {u"255"_s, 3}}) {
        dialog.txtFontSize[4]->setText(size);
        dialog.cmdOK_Click();
        EXPECT_EQ(messages.boxes.size(), boxes) << size.toStdString();
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(defs[0].Font, 1);
    EXPECT_EQ(defs[4].FontSize, 255);
    EXPECT_EQ(defs[11].FixedText, u"שלום"_s);
    EXPECT_EQ(defs[5].FontItalic, 1);
    EXPECT_EQ(key(11, u"FixedText"_s), u"שלום"_s);

    // Styles the settings file cannot take are said to be unsaved, and the dialog keeps them.
    writeFile(store.filePath(u"Pelmar"_s), "[Params\nConnServer=server\n");
    messages.boxes.clear();
    dialog.open();
    dialog.txtFixed[12]->setText(u"מבצע"_s);
    dialog.cmdOK_Click();
    const QString garbled = u"קובץ ההגדרות %1 פגום ואינו ניתן לקריאה. יש לתקן או למחוק אותו."_s.arg(
        isolated(store.filePath(u"Pelmar"_s)));
    EXPECT_EQ(messages.boxes, QList{fault(garbled)});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.txtFixed[12]->text(), u"מבצע"_s);
    dialog.cmdCancel_Click();
    EXPECT_EQ(defs[12].FixedText, QString()) << "the sheets keep the styles they had";
}

}  // namespace
}  // namespace pelmar::test
