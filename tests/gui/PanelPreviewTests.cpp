/*
 * Renders the Edit page's panel and the embedded artwork into PNG snapshots and checks that every
 * control and every embedded SVG can be placed and drawn. PanelPreview builds a PanelBench for a
 * window size and gives each control one of two CustomLook instances by its layout kind. It draws
 * joining lines and section titles, then paints the page over them. The artwork tests parse each
 * image, draw it at two sizes, and assemble a review sheet of button states, titles and logo.
 */
#include "CustomLook.h"
#include "PanelArtwork.h"
#include "PanelGraphic.h"
#include "RecordingPanelPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// build/snapshots, beside the window's own snapshots, wherever the tests are run from.
juce::File snapshotFolder()
{
    // Two directories up from the executable's file, then snapshots; createDirectory also succeeds
    // when the folder already exists.
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory().getParentDirectory().getChildFile ("snapshots");
    folder.createDirectory();
    return folder;
}

// The Edit page's panel alone, on the page area of a window of the given size, with its
// looks, section titles and joining lines. Writes a PNG to look at.
struct PanelPreview
{
    static constexpr juce::uint32 pageColour = 0xFFDDDDDD;

    CustomLook look { 0 };
    CustomLook panelLook { 1 };
    std::unique_ptr<PanelBench> panel;
    std::vector<std::unique_ptr<PanelGraphic>> titles;

    PanelPreview (int windowWidth, int windowHeight)
    {
        // The bench gets the full window width and the window height less 16 and 30 pixels.
        panel = std::make_unique<PanelBench> (windowWidth, windowHeight - 16 - 30);
        for (auto& [n, c] : panel->controls)
        {
            const auto kind = c->getLayoutKind();
            // Level knobs, modulation amounts and amount-with-source controls use panelLook; every
            // other kind uses look.
            c->setLook (kind == levelKnob || kind == modulationAmount || kind == amountWithSource ? &panelLook : &look);
        }
        for (int t = 1; t <= PanelArtwork::numSectionTitles; ++t)
        {
            const auto svg = PanelArtwork::getSectionTitleSvg (t);
            const auto centre = PanelGrid::sectionTitleCentre (t);
            // Each title sits at its grid centre in grid units and is scaled only when drawn.
            titles.push_back (std::make_unique<PanelGraphic> (svg.data, (size_t) svg.size, centre.x, centre.y));
        }
    }

    ~PanelPreview()
    {
        // Destroys the panel first, before the titles and both looks its widgets refer to.
        panel.reset();
    }

    juce::Image render()
    {
        auto& page = panel->page.component;
        juce::Image image (juce::Image::RGB, page.getWidth(), page.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (pageColour));

        // Grid units 0 to 10000 span the page less 20 pixels; on an 820-pixel-wide page fx is 800
        // / 10000 = 0.08, so x 5810 lands at 464.8.
        const float fx = (float) (page.getWidth() - 20) / 10000.0f;
        const float fy = (float) (page.getHeight() - 20) / 10000.0f;
        // Each row is one joining line as x1, y1, x2, y2 in grid units.
        const float lines[][4] = {
            { 830, 1428.5714f, 5810, 1428.5714f }, { 207.5f, 3158.5713f, 5810, 3158.5713f },
            { 207.5f, 4888.5713f, 5810, 4888.5713f }, { 207.5f, 6618.5713f, 5810, 6618.5713f },
            { 1660, 8348.571f, 5810, 8348.571f }, { 1660, 1428.5714f, 1660, 1728.5714f },
            { 1660, 6618.5713f, 1660, 6918.5713f }, { 4150, 6618.5713f, 4150, 6918.5713f },
            { 1660, 8348.571f, 1660, 8648.571f }, { 4150, 8348.571f, 4150, 8648.571f },
            { 7936.875f, 4730.125f, 7936.875f, 5030.125f }, { 6225, 3043.375f, 9648.75f, 3043.375f },
            { 6225, 4730.125f, 9648.75f, 4730.125f }, { 6225, 6416.8745f, 9648.75f, 6416.8745f },
            { 6225, 8103.6245f, 9648.75f, 8103.6245f } };
        g.setColour (juce::Colours::black);
        for (const auto& l : lines)
            g.drawLine (l[0] * fx, l[1] * fy, l[2] * fx, l[3] * fy, 2.0f);
        for (auto& t : titles)
            t->draw (g, fx, fy, juce::Colour (pageColour));

        // Painted last, so the widgets sit over the lines and titles.
        page.paintEntireComponent (g, false);
        return image;
    }
};

TEST (PanelPreview, EveryControlFitsThePageAtEveryGuiSize)
{
    const struct { int size, width, height; } sizes[] = { { 2, 800, 600 }, { 5, 1280, 720 }, { 7, 1920, 1080 } };
    const auto folder = snapshotFolder();

    for (const auto& s : sizes)
    {
        PanelPreview preview (s.width, s.height);
        auto& page = preview.panel->page.component;

        // Select buttons never overlap, and every widget lies on the page.
        std::vector<juce::Rectangle<int>> buttons;
        // Every child must lie within the page; children named button are gathered for the overlap
        // check.
        for (auto* child : page.getChildren())
        {
            EXPECT_TRUE (page.getLocalBounds().contains (child->getBounds())) << s.size << " " << child->getName();
            if (child->getName() == "button")
                buttons.push_back (child->getBounds());
        }
        // One select button per control; the loop below tests each of the 56 × 55 / 2 = 1540 pairs
        // once.
        ASSERT_EQ (buttons.size(), 56u);
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE (buttons[i].intersects (buttons[j])) << s.size << ": " << i << " " << j;

        const auto image = preview.render();
        juce::PNGImageFormat png;
        auto file = folder.getChildFile ("panel-size-" + juce::String (s.size) + ".png");
        // FileOutputStream appends to an existing file, so the old snapshot is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (png.writeImageToStream (image, out));
    }
}

TEST (PanelArtwork, EveryEmbeddedImageParsesAndDrawsSomething)
{
    const auto all = PanelArtwork::getAllPanelSvgs();
    ASSERT_GE (all.size(), 121u);

    for (const auto& [name, svg] : all)
    {
        auto drawable = juce::Drawable::createFromImageData (svg.data, (size_t) svg.size);
        ASSERT_NE (drawable, nullptr) << name;
        // A drawable of zero width could parse yet draw nothing.
        EXPECT_GT (drawable->getDrawableBounds().getWidth(), 0.0f) << name;

        for (int height : { 12, 40 })
        {
            // Images are four times as wide as high; more pixels than the height must be drawn,
            // over 12 of the 576 at height 12.
            juce::Image image (juce::Image::ARGB, height * 4, height, true);
            {
                juce::Graphics g (image);
                drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
            }
            int drawn = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            EXPECT_GT (drawn, height) << name << " at " << height;
        }
    }
}

// Every button image set in its three states, at a small and a large size, for review.
TEST (PanelArtwork, SheetOfAllImageSets)
{
    // A set is named by its normal image's name without the 11 characters of _normal_svg.
    std::vector<juce::String> sets;
    for (const auto& [name, svg] : PanelArtwork::getAllPanelSvgs())
        if (name.endsWith ("_normal_svg"))
            sets.push_back (name.dropLastCharacters (11));

    const int cell = 120, rowHeight = 48;
    // Six cells a row, three states at half and full size; three extra rows hold the titles and
    // the logo.
    juce::Image sheet (juce::Image::RGB, cell * 6, rowHeight * ((int) sets.size() + 3), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFFDDDDDD));

    using State = PanelArtwork::ButtonState;
    for (size_t row = 0; row < sets.size(); ++row)
    {
        int column = 0;
        for (float scale : { 0.5f, 1.0f })
            for (auto state : { State::normal, State::over, State::down })
            {
                auto image = PanelArtwork::createButtonImage (sets[row].toRawUTF8(), state);
                ASSERT_NE (image, nullptr) << sets[row];
                const juce::Rectangle<float> area ((float) (column++ * cell + 4), (float) ((int) row * rowHeight + 4),
                                                   (cell - 8) * scale, (rowHeight - 8) * scale);
                image->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
            }
    }

    // The section titles on the page colour, and the logo.
    const float top = (float) (rowHeight * (int) sets.size());
    for (int t = 1; t <= PanelArtwork::numSectionTitles; ++t)
    {
        const auto svg = PanelArtwork::getSectionTitleSvg (t);
        auto title = juce::Drawable::createFromImageData (svg.data, (size_t) svg.size);
        ASSERT_NE (title, nullptr);
        // Titles go six to a row, 24 pixels apart, below the image sets.
        title->drawWithin (g, { (float) ((t - 1) % 6 * cell), top + (float) ((t - 1) / 6 * 24), (float) cell, 20.0f },
                           juce::RectanglePlacement::centred, 1.0f);
    }
    const auto logoSvg = PanelArtwork::getLogoSvg();
    auto logo = juce::Drawable::createFromImageData (logoSvg.data, (size_t) logoSvg.size);
    ASSERT_NE (logo, nullptr);
    // The logo sits 50 pixels below the sets, two cells wide and two rows high.
    logo->drawWithin (g, { 0.0f, top + 50.0f, (float) cell * 2, (float) rowHeight * 2 }, juce::RectanglePlacement::centred, 1.0f);

    const auto file = snapshotFolder().getChildFile ("panel-artwork.png");
    // Deleted first so the stream does not append to an older sheet.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}

TEST (PanelArtwork, EveryControlFindsItsImages)
{
    using State = PanelArtwork::ButtonState;
    // Every control needs its artwork in all three states, and its extra toggle's artwork as well
    // when it has one.
    for (int n = 1; n <= numPanelControls; ++n)
    {
        const auto& row = getPanelControlSpec (n);
        for (auto state : { State::normal, State::over, State::down })
        {
            EXPECT_NE (PanelArtwork::getButtonSvg (row.artwork, state).data, nullptr) << n;
            if (row.extraToggle.exists())
            {
                EXPECT_NE (PanelArtwork::getButtonSvg (row.extraToggle.artwork, state).data, nullptr) << n;
            }
        }
    }
    for (int t = 1; t <= PanelArtwork::numSectionTitles; ++t)
        EXPECT_NE (PanelArtwork::getSectionTitleSvg (t).data, nullptr) << t;
    EXPECT_NE (PanelArtwork::getLogoSvg().data, nullptr);
}
} // namespace
