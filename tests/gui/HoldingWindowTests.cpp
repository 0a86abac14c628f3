#include "EditorTestSupport.h"
#include "PanelArtwork.h"
#include "PanelGraphic.h"
#include "PanelGrid.h"
#include "MainComponent.h"
#include "MIDIComms.h"
#include "MIDIDeviceListBox.h"
#include "ScreenshotColours.h"
#include "PanelControl.h"
#include "ThemeColour.h"
#include "ThemeContrast.h"

namespace
{
bool lit (juce::DrawableButton& led) { return ! led.getToggleState(); }
}

TEST_F (EditorTest, FreshWindowOpensOnEditWithItsFourTabs)
{
    auto& w = open();
    EXPECT_EQ (w.getWidth(), 1024);
    EXPECT_EQ (w.getHeight(), 768);
    EXPECT_EQ (w.getTabs()->getTabNames(), juce::StringArray ({ "Edit", "Settings", "Patch/Pattern/Sequence", "Firmware/Backup/Info" }));
    EXPECT_EQ (w.getCurrentTabIndex(), 0);
    EXPECT_TRUE (w.hasTooltipWindow());
    EXPECT_TRUE (link().isEditorOpen());
    EXPECT_EQ (link().getShownTab(), 0);
    EXPECT_EQ (link().getEditor(), &w);
    EXPECT_EQ (w.getThemeColour().getARGB(), 0xFFDDDDDDu);
    EXPECT_EQ (w.getSharedLook().findColour (juce::Label::textColourId).getARGB(), 0xFF000000u);

    // Every LED starts lit until the first tick.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (lit (w.getLed (i))) << i;

    // A tab change tells the link which page is shown.
    w.getTabs()->setCurrentTabIndex (3);
    EXPECT_EQ (link().getShownTab(), 3);

    window.reset();
    EXPECT_FALSE (link().isEditorOpen());
}

TEST_F (EditorTest, SizeAndTooltipsAreDecidedAtOpening)
{
    struct Case { int guiSize; int w, h; };
    for (const Case c : { Case { 2, 800, 600 }, Case { 0, 800, 600 }, Case { 8, 800, 600 }, Case { 7, 1920, 1080 } })
    {
        settings().setInt (SettingId::pluginGUIsize, c.guiSize);
        auto& w = open();
        EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (c.w, c.h)) << c.guiSize;

        // A change on the Settings page waits for the next opening.
        w.getSettingsPage()->getGuiSizeCombo().setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (settings().getInt (SettingId::pluginGUIsize), 1);
        EXPECT_EQ (w.getWidth(), c.w);
        window.reset();
    }

    auto& w = open();
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (640, 480));
    w.getSettingsPage()->getTooltipsToggle().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (settings().getBool (SettingId::toolTips));
    EXPECT_TRUE (w.hasTooltipWindow());
    window.reset();
    EXPECT_FALSE (open().hasTooltipWindow());
}

TEST_F (EditorTest, TrafficLinesAndLightsCountDownOnTheTimer)
{
    auto& w = open();
    auto& kelvoIn = w.getTrafficLabel (0);

    harness.link.setStatusText ("Received status", 0);
    harness.tick();
    EXPECT_EQ (kelvoIn.getText(), "KELVO INPUT: Received status");
    for (int i = 0; i < 19; ++i)
        harness.tick();
    EXPECT_EQ (kelvoIn.getText(), "KELVO INPUT: Received status");
    harness.tick();
    EXPECT_EQ (kelvoIn.getText(), "");

    // Shown again before it lapsed: the 20 ticks start over.
    harness.link.setStatusText ("one", 1);
    harness.tick();
    for (int i = 0; i < 10; ++i)
        harness.tick();
    harness.link.setStatusText ("two", 1);
    harness.tick();
    for (int i = 0; i < 19; ++i)
        harness.tick();
    EXPECT_EQ (w.getTrafficLabel (1).getText(), "KELVO OUTPUT: two");
    harness.tick();
    EXPECT_EQ (w.getTrafficLabel (1).getText(), "");

    // Lines that don't exist change nothing.
    w.showTraffic (4, "x");
    w.showTraffic (-1, "x");
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ (w.getTrafficLabel (line).getText(), "") << line;

    // A light flashed on every tick stays lit; after the last flash it is dark on the third.
    auto& midiIn = w.getLed (1);
    for (int i = 0; i < 5; ++i)
    {
        harness.link.midiInActivity = 1;
        harness.tick();
        EXPECT_TRUE (lit (midiIn));
    }
    harness.tick();
    EXPECT_TRUE (lit (midiIn));
    harness.tick();
    EXPECT_FALSE (lit (midiIn));
    EXPECT_FALSE (lit (w.getLed (3))); // never flashed: dark from the first tick

    // The pending light: orange while a request waits (no output is open, so it stays).
    EXPECT_FALSE (lit (w.getLed (0)));
    ASSERT_TRUE (link().queueRequest (RequestKind::requestInfo));
    harness.tick();
    EXPECT_TRUE (lit (w.getLed (0)));
}

namespace
{
// Paints as the screen would and notes each glyph drawn, with its font and place.
class GlyphRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    struct Glyph
    {
        int number;
        float x;
        juce::Font font;
    };
    std::vector<Glyph> drawn;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        drawn.push_back ({ glyphNumber, t.getTranslationX(), getFont() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }
};

// The glyphs a text is drawn with, spaces left out as the painter leaves them out.
std::vector<int> inkGlyphsOf (const juce::Font& font, const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    std::vector<int> ink;
    auto c = text.getCharPointer();
    for (int i = 0; i < glyphs.size() && ! c.isEmpty(); ++i, ++c)
        if (! juce::CharacterFunctions::isWhitespace (*c))
            ink.push_back (glyphs[i]);
    return ink;
}
} // namespace

// A failure held on a traffic line is drawn whole in the line's width at every window size, as
// the label paints it: the text chosen for the line (it or its short form), every glyph of it,
// inside the line; the line keeps the link's text as it is.
TEST_F (EditorTest, AHeldFailureIsDrawnWholeOnItsLineAtEveryWindowSize)
{
    const juce::String failures[] = {
        "No answer from the synthesizer: patch not taken",
        "Received patch not stored: another preset was chosen meanwhile",
        "Incorrect sysex length: 3145731 Expected: 3145732",
    };
    for (int guiSize = 1; guiSize <= 7; ++guiSize)
    {
        settings().setInt (SettingId::pluginGUIsize, guiSize);
        auto& w = open();
        for (const auto& failure : failures)
        {
            SCOPED_TRACE ("size " + std::to_string (guiSize) + ": " + failure.toStdString());
            link().setFailureText (failure.toRawUTF8(), 0);
            harness.tick();

            auto& line = w.getTrafficLabel (0);
            EXPECT_EQ (line.getText(), "KELVO INPUT: " + failure);
            auto* look = dynamic_cast<TrafficLineLook*> (&line.getLookAndFeel());
            ASSERT_NE (look, nullptr) << "the line draws with the window's look";
            const auto chosen = look->choiceFor (line);
            EXPECT_TRUE (chosen.fits) << "chosen as \"" << chosen.text << "\" in " << line.getWidth() << " pixels";

            GlyphRecorder painter (juce::Image (juce::Image::ARGB, line.getWidth(), line.getHeight(), true));
            {
                juce::Graphics g (painter);
                line.paintEntireComponent (g, true);
            }
            const auto area = look->getLabelBorderSize (line).subtractedFrom (line.getLocalBounds()).toFloat();
            std::vector<int> drawn;
            for (const auto& glyph : painter.drawn)
                drawn.push_back (glyph.number);
            EXPECT_EQ (drawn, inkGlyphsOf (line.getFont(), chosen.text)) << "not drawn whole as \"" << chosen.text << "\"";
            if (painter.drawn.empty())
                continue;
            const auto& first = painter.drawn.front();
            const auto& last = painter.drawn.back();
            const auto lastChar = chosen.text.trimEnd().getLastCharacter();
            EXPECT_GE (first.x, area.getX() - 0.5f);
            EXPECT_LE (last.x + last.font.getStringWidthFloat (juce::String::charToString (lastChar)), area.getRight() + 0.5f)
                << "drawn past the line's end in " << line.getWidth() << " pixels";
        }
        window.reset();
    }
}

TEST_F (EditorTest, ThemeColourFromTheStoredSetting)
{
    struct Case { const char* stored; juce::uint32 theme, text; };
    const Case cases[] = {
        { "dddddd", 0xFFDDDDDD, 0xFF000000 },
        { "ff0000", 0xFFFF0000, 0xFFFFFFFF }, // six digits: opaque red, not transparent
        { "ff202020", 0xFF202020, 0xFFFFFFFF },
        // The theme is always opaque, whatever alpha an edited state carries.
        { "80202020", 0xFF202020, 0xFFFFFFFF },
        { "1202020", 0xFF202020, 0xFFFFFFFF }, // seven digits
    };
    for (auto& c : cases)
    {
        settings().setString (SettingId::bgColour, c.stored);
        auto& w = open();
        EXPECT_EQ (w.getThemeColour().getARGB(), c.theme) << c.stored;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (w.getTabs()->getTabBackgroundColour (i).getARGB(), c.theme) << c.stored;
        EXPECT_EQ (w.getSharedLook().findColour (juce::ToggleButton::textColourId).getARGB(), c.text) << c.stored;
        EXPECT_EQ (w.getSettingsPage()->getColourSelector().getCurrentColour().getARGB(), c.theme) << c.stored;
        window.reset();
    }

    // The host restoring its state while the window is open applies the new theme at once.
    auto& w = open();
    settings().setString (SettingId::bgColour, "ff00ff00");
    settings().setInt (SettingId::screenShotColour, 3);
    w.loadSettings();
    EXPECT_EQ (w.getTabs()->getTabBackgroundColour (2).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (ScreenshotColours::currentForeground().getARGB(), 0xFF0000FFu);
    ScreenshotColours::setScreenshotColourStyle (0);
}

TEST_F (EditorTest, SectionTitlesAreDrawnInThePageTextColour)
{
    // Light theme: black titles; dark theme: white ones, as every other text on the page.
    const struct { const char* stored; bool darkTheme; } cases[] { { "dddddd", false }, { "ff202020", true } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        settings().setString (SettingId::bgColour, c.stored);
        auto& w = open();
        auto* page = w.getEditPage();
        const auto image = page->createComponentSnapshot (page->getLocalBounds());
        const float sx = (float) (page->getWidth() - 20) / 10000.0f;
        const float sy = (float) (page->getHeight() - 20) / 10000.0f;

        for (int t = 1; t <= PanelArtwork::numSectionTitles; ++t)
        {
            const auto svg = PanelArtwork::getSectionTitleSvg (t);
            const auto centre = PanelGrid::sectionTitleCentre (t);
            const auto box = PanelGraphic (svg.data, (size_t) svg.size, centre.x, centre.y).getBoxArea (sx, sy).toNearestInt();
            int ink = 0;
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                {
                    const auto b = image.getPixelAt (x, y).getPerceivedBrightness();
                    ink += c.darkTheme ? (b > 0.9f) : (b < 0.1f);
                }
            EXPECT_GT (ink, 20) << "title " << t;
        }
        window.reset();
    }
}

TEST_F (EditorTest, DeviceListsAreShownOnTheSettingsPageAndHandedBack)
{
    auto* inputs = link().getInputListBox();
    auto* outputs = link().getOutputListBox();
    for (int round = 0; round < 2; ++round)
    {
        auto& w = open();
        EXPECT_EQ (inputs->getParentComponent(), w.getSettingsPage());
        EXPECT_EQ (outputs->getParentComponent(), w.getSettingsPage());
        EXPECT_TRUE (inputs->isVisible());
        window.reset();
        EXPECT_EQ (inputs->getParentComponent(), nullptr);
        EXPECT_EQ (outputs->getParentComponent(), nullptr);
    }
}

TEST_F (EditorTest, RendersEveryTabAtSizeTwo)
{
    settings().setInt (SettingId::pluginGUIsize, 2);
    auto& w = open();
    for (int tab = 0; tab < 4; ++tab)
    {
        w.getTabs()->setCurrentTabIndex (tab);
        const auto image = w.createComponentSnapshot (w.getLocalBounds());
        // The front tab is yellow whatever the theme; the page area below it the theme colour.
        const auto tabButton = w.getTabs()->getTabbedButtonBar().getTabButton (tab)->getBoundsInParent();
        EXPECT_EQ (image.getPixelAt (tabButton.getCentreX(), tabButton.getBottom() - 3).getARGB(), 0xFFFFF12Du) << tab;
    }
}

TEST_F (EditorTest, HostProgramChangeLoadsThePresetWithTheEditorOpen)
{
    open();
    harness.connect();
    harness.processor->setCurrentProgram (3);
    harness.settle();
    EXPECT_EQ (settings().getCurrentPresetIndex(), 3);
    EXPECT_EQ (harness.processor->getCurrentProgram(), 3);
}

// The theme colour fills the pages; on any theme the panel's section lines and the knobs'
// outlines stand out from it, and the front tab from the other tabs, as the editor draws them.
TEST_F (EditorTest, LinesKnobsAndTheFrontTabStandOutOnEveryTheme)
{
    using namespace ThemeContrast;
    for (const juce::uint32 argb : { 0xFFDDDDDDu, 0xFF000000u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFFF12Du })
    {
        const juce::Colour theme (argb);
        const auto name = theme.toDisplayString (false);
        settings().setString (SettingId::bgColour, ThemeColour::toSetting (theme));
        auto& w = open();
        auto& page = *w.getEditPage();

        // A component drawn on the theme colour, as the tab shows it behind the page.
        auto onTheme = [&] (juce::Component& c, bool withChildren)
        {
            juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
            juce::Graphics g (image);
            g.fillAll (theme);
            if (withChildren)
                c.paintEntireComponent (g, false);
            else
                c.paint (g);
            return image;
        };

        // The line between the first two rows, left of its section title and between the
        // object buttons above it.
        const auto panel = onTheme (page, false);
        const float sx = (float) (page.getWidth() - 20) / 10000.0f, sy = (float) (page.getHeight() - 20) / 10000.0f;
        const auto& line = PanelGrid::lines()[1];
        float lineContrast = 0.0f;
        for (int dy = -2; dy <= 2; ++dy)
            lineContrast = juce::jmax (lineContrast, contrastRatio (panel.getPixelAt ((int) (830.0f * sx), (int) (line.y1 * sy) + dy), theme));
        EXPECT_GE (lineContrast, minimumShapeContrast) << name;

        // The disc around a knob's body, all the way round.
        auto& knob = *page.getControl (2).getKnob();
        const auto knobImage = onTheme (knob, true);
        const float r = (float) CustomLook::knobRadius (knob.getWidth(), knob.getHeight());
        const auto centre = knob.getLocalBounds().toFloat().getCentre();
        for (int step = 0; step < 8; ++step)
        {
            const float a = (float) step * juce::MathConstants<float>::twoPi / 8.0f;
            const auto p = centre + juce::Point<float> (std::sin (a), -std::cos (a)) * (0.92f * r);
            EXPECT_GE (contrastRatio (knobImage.getPixelAt ((int) p.x, (int) p.y), theme), minimumShapeContrast) << name << " at " << step;
        }

        // The face of the front tab beside that of another tab.
        auto& bar = w.getTabs()->getTabbedButtonBar();
        const auto tabs = onTheme (bar, true);
        const auto front = bar.getTabButton (0)->getBoundsInParent(), other = bar.getTabButton (1)->getBoundsInParent();
        EXPECT_GE (colourDifference (tabs.getPixelAt (front.getX() + 4, front.getCentreY()),
                                     tabs.getPixelAt (other.getX() + 4, other.getCentreY())), minimumFaceDifference) << name;
        window.reset();
    }
}
