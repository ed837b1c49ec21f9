/*
 * Checks the rules by which the import and export dialogs assign fields to columns, without a
 * window. The import dialog starts from a preview and gives a mapping from column to field; the
 * export dialog starts from the fields and gives the columns in order. Tests call Choose on a
 * dialog directly, or let ScriptedDialogs act on it from a queued line of commands. Field numbers
 * are positions in kNames, whereas choices count from 1 through the dialog's item list.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostExportDialog.h"
#include "velcore/HostImportDialog.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

// The order matters: 0, 1 and 2 in the mappings below stand for Date, Start and End.
const std::vector<std::string> kNames{"Date", "Start", "End"};

class ExchangeDialogsTest : public ::testing::Test {
protected:
    test::TempDir root;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root.Path())};
};

// The mapping may be shorter than the width. The single line of cells gives the dialog its number
// of columns.
ExchangePreview PreviewOf(std::vector<int> mapping, size_t width) {
    ExchangePreview preview;
    preview.mapping = std::move(mapping);
    preview.lines.push_back(std::vector<std::string>(width, "x"));
    return preview;
}

TEST_F(ExchangeDialogsTest, AnImportColumnTakesAFieldFromTheColumnThatHadIt) {
    // The header named the text and "End"; the third column named nothing.
    HostImportDialog dialog("Heading", "Title", kNames,
                            PreviewOf({kTextColumn, 2, kSkipColumn}, 4));
    // The preview maps three columns but its line has four cells, so the fourth column is added as
    // skipped.
    ASSERT_EQ(dialog.ColumnCount(), 4u);
    EXPECT_EQ(dialog.Items().front(), "(skip)");
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{kTextColumn, 2, kSkipColumn, kSkipColumn}));
    EXPECT_TRUE(dialog.Choose(3, 5));  // "End" (items: skip, Text, Date, Start, End)
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{kTextColumn, kSkipColumn, kSkipColumn, 2}));
    // Columns run from 0 to 3 and choices from 1 to 5, so column 4 and choice 6 are both one too
    // far and are refused.
    EXPECT_FALSE(dialog.Choose(4, 2));
    EXPECT_FALSE(dialog.Choose(0, 6));
    for (size_t column = 0; column < 4; ++column) {
        dialog.Choose(column, HostImportDialog::kSkipChoice);
    }
    EXPECT_FALSE(dialog.CanAccept());
    // Ending with true is not enough: with all columns skipped the dialog still counts as not
    // accepted.
    dialog.End(true);
    EXPECT_FALSE(dialog.Accepted()) << "nothing to import";
}

TEST_F(ExchangeDialogsTest, ExportPlacesSwapAndGiveTheColumnsInTheirOrder) {
    HostExportDialog dialog("Heading", "Title", kNames);
    // One place for the text and one for each of the three names.
    ASSERT_EQ(dialog.Places(), 4u);
    EXPECT_EQ(dialog.PlaceLabel(2), "Column 2");
    EXPECT_EQ(dialog.Options().columns, (std::vector<int>{kTextColumn, 0, 1, 2}));
    EXPECT_TRUE(dialog.Choose(0, 3));  // "Date" first: the text takes its place
    EXPECT_TRUE(dialog.Choose(2, HostExportDialog::kNoneChoice));
    dialog.ChooseSeparator(3);
    dialog.SetHeader(false);
    // The columns went from text, 0, 1, 2 to 0, text, 1, 2 by the swap. Place 2, counted from 0,
    // was then emptied, and the gap closes to give 0, text, 2.
    const ExportOptions options = dialog.Options();
    EXPECT_EQ(options.columns, (std::vector<int>{0, kTextColumn, 2}));
    EXPECT_EQ(options.separator, '\t');
    EXPECT_FALSE(options.header);
}

TEST_F(ExchangeDialogsTest, APlugInWithoutTextAndWithSharedFieldsHasNoTextItem) {
    // The two flags say that there is no text and that columns may share a field. The text column
    // in the preview therefore turns into a skipped one.
    const ExchangeFields fields(kNames, false, true);
    HostImportDialog import("Heading", "Title", fields, PreviewOf({kTextColumn, 0, 2}, 3));
    EXPECT_EQ(import.Items(), (std::vector<std::string>{"(skip)", "Date", "Start", "End"}));
    EXPECT_EQ(import.Mapping(), (std::vector<int>{kSkipColumn, 0, 2}));
    EXPECT_TRUE(import.Choose(0, 2));  // "Date" for a second column too
    EXPECT_EQ(import.Mapping(), (std::vector<int>{0, 0, 2}));

    HostExportDialog exported("Heading", "Title", fields);
    ASSERT_EQ(exported.Places(), 3u);
    EXPECT_EQ(exported.Items().size(), 4u);
    EXPECT_EQ(exported.Options().columns, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(exported.Choose(0, 4));  // "End" first: "Date" takes its place
    // Sharing does not stop the exchange in an export: 0, 1, 2 becomes 2, 1, 0 rather than naming
    // End twice.
    EXPECT_EQ(exported.Options().columns, (std::vector<int>{2, 1, 0}));
}

TEST_F(ExchangeDialogsTest, ScriptedAnswersActInTheDialogs) {
    ScriptedDialogs dialogs;
    HostImportDialog import("Heading", "Import", kNames, PreviewOf({}, 2));
    // A script counts controls from 1, so this gives the first column choice 3, Date, and the
    // second choice 2, the text.
    dialogs.QueueAnswer("choose 1 3; choose 2 2; ok");
    dialogs.RunImportDialog(import);
    EXPECT_TRUE(import.Accepted());
    EXPECT_EQ(import.Mapping(), (std::vector<int>{0, kTextColumn}));

    HostExportDialog exported("Heading", "Export", kNames);
    // Controls 1 to 4 are the places, 5 is the separator and 6 the header box. The first place,
    // which held the text, is set to none, leaving 0, 1, 2.
    dialogs.QueueAnswer("choose 1 1; choose 5 2; press 6; ok");
    dialogs.RunExportDialog(exported);
    EXPECT_TRUE(exported.Accepted());
    EXPECT_EQ(exported.Options().columns, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(exported.Options().separator, ';');
    EXPECT_FALSE(exported.Options().header);

    // No answer is left in the queue, so the dialog must end unaccepted rather than wait; it still
    // enters the history as the third entry.
    HostExportDialog unanswered("Heading", "Export", kNames);
    dialogs.RunExportDialog(unanswered);
    EXPECT_TRUE(unanswered.IsEnded());
    EXPECT_FALSE(unanswered.Accepted());
    ASSERT_EQ(dialogs.History().size(), 3u);
    EXPECT_EQ(dialogs.History()[0].kind, "import");
    EXPECT_EQ(dialogs.History()[1].kind, "export");
}

}  // namespace
}  // namespace vel
