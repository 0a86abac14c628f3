#include "EditorTestSupport.h"

#include <map>
#include <vector>

namespace
{
// A software renderer that also notes every glyph it is asked to draw and where, so a test can
// read back the text a label really painted, cut or whole.
class GlyphRecordingRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({ glyphNumber, getFont(), t.getTranslationX() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    struct Glyph { int number; juce::Font font; float x; };
    std::vector<Glyph> glyphs;
};

struct Painted
{
    juce::String text;   // the glyphs read back as characters ('?' for one the font maps to none)
    float right = 0.0f;  // where the last glyph ends, in the label's pixels
};

// What the label paints, read back from its glyphs.
Painted paint (juce::Label& label)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, label.getWidth()), juce::jmax (1, label.getHeight()), true);
    GlyphRecordingRenderer renderer (image);
    {
        juce::Graphics g (renderer);
        label.paintEntireComponent (g, true);
    }

    Painted painted;
    for (const auto& glyph : renderer.glyphs)
    {
        // The glyph numbers of the printable characters in the font the glyph was drawn with.
        std::map<int, juce::juce_wchar> characters;
        juce::Array<int> numbers;
        juce::Array<float> offsets;
        juce::String printable;
        for (juce::juce_wchar c = 32; c < 127; ++c)
            printable << juce::String::charToString (c);
        glyph.font.getGlyphPositions (printable, numbers, offsets);
        for (int i = 0; i < numbers.size() && i < printable.length(); ++i)
            characters.emplace (numbers[i], printable[i]);

        const auto it = characters.find (glyph.number);
        const auto c = it != characters.end() ? it->second : (juce::juce_wchar) '?';
        painted.text << juce::String::charToString (c);
        painted.right = glyph.x + glyph.font.getStringWidthFloat (juce::String::charToString (c));
    }
    return painted;
}
} // namespace

// A routine progress text is painted on its traffic line with its figures whole at every
// window size, as a failure is: "Received SysEx... 609 bytes (10" with the rest cut tells the
// user nothing of how far a transfer has come.
TEST_F (EditorTest, AProgressTextIsPaintedWithItsFiguresWholeAtEveryWindowSize)
{
    struct Progress { int line; juce::String text, figures; };
    const Progress progress[] = {
        { 0, "Received SysEx... 609 bytes (10%)", "609 bytes (10%)" },
        { 0, "Received SysEx... 3145727 bytes (99%)", "3145727 bytes (99%)" },
        { 0, "Received SysEx... 204799 bytes", "204799 bytes" },
        { 1, "Sending SysEx data... 100%", "100%" },
    };
    for (int guiSize = 1; guiSize <= 7; ++guiSize)
    {
        settings().setInt (SettingId::pluginGUIsize, guiSize);
        auto& w = open();
        for (const auto& p : progress)
        {
            SCOPED_TRACE ("size " + std::to_string (guiSize) + ": " + p.text.toStdString());
            link().setStatusText (p.text, p.line);
            harness.tick();

            auto& line = w.getTrafficLabel (p.line);
            ASSERT_TRUE (line.getText().endsWith (p.text)) << "the line reads \"" << line.getText() << "\"";
            const auto painted = paint (line);
            EXPECT_TRUE (painted.text.removeCharacters (" ").endsWith (p.figures.removeCharacters (" ")))
                << "painted \"" << painted.text << "\" in " << line.getWidth() << " pixels";
            EXPECT_LE (painted.right, (float) line.getWidth() + 0.5f) << "painted \"" << painted.text << "\"";
            if (guiSize == 7)
            {
                EXPECT_EQ (painted.text.removeCharacters (" "), line.getText().removeCharacters (" ")) << "shortened with room to spare";
            }
        }
        window.reset();
    }
}
