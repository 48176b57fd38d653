// How the contact tree draws its nodes: the look table, the pictures of ImageList1, and the
// pictures on screen by each node's index.
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "buddy_tree_fixture.h"
#include "contacts/ui/buddy_node_look.h"
#include "contacts/ui/buddy_tree_delegate.h"
#include "contacts/ui/buddy_tree_images.h"

namespace quillo::testing {
namespace {

// One row of the look table. The node kind, hide-offline flag and selection go in; the expected
// look comes out. The name is used both by PrintTo and as the test's name.
struct LookCase {
    const char* name;
    BuddyNodeKind kind;
    bool hideOffline;
    bool selected;
    BuddyNodeLook look;
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
};

// Text and HighlightedText get distinct colours, the same as kText and kHighlight below. A row can
// then tell which palette role the look took.
QPalette testPalette() {
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::HighlightedText, QColor(0xfe, 0xfd, 0xfc));
    return palette;
}

class LookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookTest, StyleAndColourByPlace) {
    const LookCase& c = GetParam();
    EXPECT_EQ(LookOfBuddyNode(c.kind, c.hideOffline, c.selected, testPalette()), c.look);
}

const QColor kText(0x10, 0x20, 0x30);
const QColor kHighlight(0xfe, 0xfd, 0xfc);

// Buddy rows take the palette's text colour and group rows fixed colours. A selected row takes
// HighlightedText even when it is a hidden group.
INSTANTIATE_TEST_SUITE_P(
    Nodes, LookTest,
    ::testing::Values(
        LookCase{"OnlineBuddy", BuddyNodeKind::OnlineBuddy, true, false, {true, false, kText}},
        LookCase{"OfflineBuddy", BuddyNodeKind::OfflineBuddy, false, false, {false, true, kText}},
        LookCase{"OfflineGroupHidden",
                 BuddyNodeKind::OfflineGroup,
                 true,
                 false,
                 {false, true, QColor(0xC0, 0xC0, 0xC0)}},
        LookCase{"OfflineGroupShown",
                 BuddyNodeKind::OfflineGroup,
                 false,
                 false,
                 {true, false, QColor(0xA6, 0xCA, 0xF0)}},
        LookCase{"OnlineGroup",
                 BuddyNodeKind::OnlineGroup,
                 true,
                 false,
                 {true, false, QColor(0xA6, 0xCA, 0xF0)}},
        LookCase{"SelectedOnlineBuddy",
                 BuddyNodeKind::OnlineBuddy,
                 false,
                 true,
                 {true, false, kHighlight}},
        LookCase{"SelectedHiddenGroup",
                 BuddyNodeKind::OfflineGroup,
                 true,
                 true,
                 {false, true, kHighlight}}),
    [](const ::testing::TestParamInfo<LookCase>& row) { return row.param.name; });

TEST(BuddyTreeImages, FiveTwelvePixelPictures) {
    const QList<QImage> images = DrawBuddyTreeImages();
    ASSERT_EQ(images.size(), kBuddyIconCount);
    for (const QImage& image : images)
        EXPECT_EQ(image.size(), QSize(kBuddyIconSize, kBuddyIconSize));
    // Centre pixels are compared by channel ratio, not exact value, so only the hue is fixed.
    const QColor green = images[kIconOnline].pixelColor(6, 6);
    const QColor red = images[kIconOffline].pixelColor(6, 6);
    EXPECT_GT(green.green(), 2 * green.red());
    EXPECT_GT(red.red(), 2 * red.green());
    // Outlined triangles are hollow; the HideOffline one is filled grey.
    EXPECT_EQ(images[kIconCollapsed].pixelColor(5, 6).alpha(), 0);
    EXPECT_EQ(images[kIconExpanded].pixelColor(6, 5).alpha(), 0);
    const QColor grey = images[kIconHidden].pixelColor(5, 6);
    EXPECT_EQ(grey.alpha(), 255);
    // Equal red and blue at the sample is the check for grey.
    EXPECT_EQ(grey.red(), grey.blue());
    // Right and down differ.
    EXPECT_NE(images[kIconCollapsed], images[kIconExpanded]);
}

TEST_F(BuddyTreeTest, EachNodeShowsThePictureOfItsIndex) {
    // Hiding, showing, collapsing the offline group, then hiding again leaves it closed before
    // HideOffline applies.
    tree->applyHideOffline(true);
    build({"O1:Ann", "X2:Bob"});
    tree->applyHideOffline(false);
    tree->setExpanded(offline(), false);
    tree->applyHideOffline(true); // closed already: no picture

    const QImage screen = tree->viewport()->grab().toImage();
    const QList<QImage> images = DrawBuddyTreeImages();
    const auto pictureAt = [&](const QModelIndex& node) {
        // Each node's picture is cropped from the grabbed viewport at the delegate's icon area
        // within the node's rectangle.
        const QRect at = BuddyTreeDelegate::iconArea(tree->visualRect(node));
        return screen.copy(at).convertToFormat(QImage::Format_ARGB32);
    };
    const auto over = [&](int icon) {
        // The expected picture is the icon drawn over the view's Base colour. A negative index
        // leaves just the background.
        QImage expected(kBuddyIconSize, kBuddyIconSize, QImage::Format_ARGB32);
        expected.fill(tree->palette().color(QPalette::Base));
        if (icon >= 0) {
            QPainter painter(&expected);
            painter.drawImage(0, 0, images[icon]);
        }
        return expected;
    };
    EXPECT_EQ(pictureAt(online()), over(kIconExpanded));
    EXPECT_EQ(pictureAt(Child(online(), 0)), over(kIconOnline));
    // The offline group was closed before HideOffline applied, so it shows no picture.
    EXPECT_EQ(pictureAt(offline()), over(kIconNone));
}

} // namespace
} // namespace quillo::testing
