#include "CableRateEditorTest.h"
#include "MIDIDeviceListBox.h"
#include "RequestRefusal.h"

// A request whose answer cannot come, or does not, is never silent: without an open input it is
// refused at the click, and one that goes out and hears nothing says so once its wait is over.
// Nothing is taken meanwhile, and nothing on the panel looks as if it had been.
class UnansweredRequestsTest : public CableRateEditorTest
{
protected:
    struct Click
    {
        const char* what;
        int tab;
        std::function<juce::Button&()> button;
        // What the page that asked says, and keeps saying, once no answer has come; empty where
        // only the traffic line says it.
        juce::String onPage = {};
        std::function<void()> prepare = {};
    };

    // The rows that ask the synth for something, one per page that asks.
    std::vector<Click> clicks()
    {
        return {
            { "PRESET 2", editTab, [this]() -> juce::Button& { return presetButton (2); } },
            { "Request on the Edit page", editTab, [this]() -> juce::Button& { return edit->getRequestButton(); } },
            { "Request on the librarian", librarianTab, [this]() -> juce::Button& { return librarian->requestButton; },
              "No patch arrived from the Kelvo: slot 01 is unchanged." },
            { "Request patches on the librarian", librarianTab, [this]() -> juce::Button& { return librarian->requestButton; },
              "No patch bank arrived from the Kelvo: the 50 patch slots are unchanged.", [this] { click (librarian->bankButton); } },
            { "Get Kelvo info", firmwareTab, [this]() -> juce::Button& { return firmware->getGetInfoButton(); } },
            { "Request bulk data", firmwareTab, [this]() -> juce::Button& { return firmware->getRequestBulkButton(); } },
            { "Request setup data", firmwareTab, [this]() -> juce::Button& { return firmware->getRequestSetupButton(); } },
        };
    }

    // Everything the user may see change after a click that must take nothing.
    struct Picture
    {
        Bytes editBuffer;
        std::vector<Bytes> presets;
        Bytes librarianPatches;
        int synthProgram;
        std::vector<bool> presetLights;
        double knob;
        juce::String presetBoxText;
    };

    Picture picture()
    {
        std::vector<bool> lights;
        for (int n = 1; n <= 5; ++n)
            lights.push_back (presetButton (n).getToggleState());
        return { h.editBuffer(), storedPresets(), librarianBank (RecordKind::patch), h.sim.currentProgram(), lights,
                 edit->getControl (2).getKnob()->getValue(), edit->getPresetBox().getText() };
    }

    void expectUnchanged (const Picture& before)
    {
        const auto now = picture();
        EXPECT_TRUE (sameBytes (now.editBuffer, before.editBuffer)) << "the edit buffer changed";
        EXPECT_EQ (changedPresets (before.presets), "") << "a stored preset changed";
        EXPECT_TRUE (now.librarianPatches == before.librarianPatches) << "a librarian slot changed";
        EXPECT_EQ (now.presetLights, before.presetLights) << "the PRESET lights changed";
        EXPECT_EQ (now.knob, before.knob) << "a knob moved";
        EXPECT_EQ (now.presetBoxText, before.presetBoxText);
    }

    // Every text the input's traffic line showed on screen while `ms` passed.
    juce::StringArray inputLineWhile (uint32_t ms)
    {
        juce::StringArray shown;
        afterStep = [this, &shown]
        {
            const auto text = window->getTrafficLabel (0).getText();
            if (text.isNotEmpty() && ! shown.contains (text))
                shown.add (text);
        };
        run (ms);
        afterStep = nullptr;
        return shown;
    }

    size_t requestsSent() const
    {
        size_t n = 0;
        for (uint8_t command : { 12, 14, 15, 20, 21 })
            n += h.sentSysExWithCommand (command).size();
        return n;
    }
};

// The input deselected on the Settings page: each request that waits for an answer is refused
// at the click with the reason, sends nothing and changes nothing; with the input chosen again
// the same click goes through.
TEST_F (UnansweredRequestsTest, WithTheInputDeselectedEveryRequestIsRefusedAtTheClick)
{
    showTab (settingsTab);
    auto* inputs = h.link.getInputListBox();
    ASSERT_TRUE (inputs->isRowSelected (0));
    inputs->selectRowsBasedOnModifierKeys (0, {}, true); // a click on the chosen row
    ASSERT_FALSE (h.link.inputOpened.load());

    for (const auto& c : clicks())
    {
        SCOPED_TRACE (c.what);
        showTab (c.tab);
        if (c.prepare)
            c.prepare();
        run (500);
        alerts->shown.clear();
        const auto before = picture();
        const auto sent = requestsSent();
        const auto programChanges = h.sim.receivedProgramChanges().size();

        click (c.button());
        ASSERT_EQ (alerts->shown.size(), 1u) << "the click was not refused";
        EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String (RequestRefusal::title), juce::String ("No synthesizer input is open")));
        run (4000);

        EXPECT_EQ (requestsSent(), sent) << "a request went out";
        EXPECT_EQ (h.sim.receivedProgramChanges().size(), programChanges) << "the synth changed program";
        EXPECT_FALSE (h.link.isRequestPending());
        expectUnchanged (before);
    }

    showTab (settingsTab);
    inputs->selectRowsBasedOnModifierKeys (0, {}, true);
    ASSERT_TRUE (h.link.inputOpened.load());
    showTab (editTab);
    alerts->shown.clear();
    click (presetButton (2));
    EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    run (8000);
    EXPECT_EQ (h.sim.currentProgram(), 1);
    EXPECT_TRUE (sameBytes (h.editBuffer(), programPatch (1)));
}

// The return cable is missing: the input is open, the synth hears every request, and nothing
// it answers comes back. Each click goes out, and once its wait is over the input's line says
// that no answer came; nothing is taken. A PRESET button stays lit: the synth did change
// program, and plays that program, while the panel keeps the patch it had.
TEST_F (UnansweredRequestsTest, WithTheReturnCableMissingEveryRequestSaysNoAnswerCame)
{
    h.answersReturn = false;
    for (const auto& c : clicks())
    {
        SCOPED_TRACE (c.what);
        const bool forTheEditBuffer = c.tab == editTab;
        const juce::String expected = juce::String ("KELVO INPUT: No answer from the synthesizer")
                                      + (forTheEditBuffer ? ": patch not taken" : "");
        showTab (c.tab);
        if (c.prepare)
            c.prepare();
        run (4000);
        alerts->shown.clear();
        auto before = picture();
        const auto sent = requestsSent();
        const auto librarianSaid = librarian->statusLine.getText();

        click (c.button());
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_FALSE (inputLineWhile (2500).contains (expected)) << "said before the wait was over";
        if (c.onPage.isNotEmpty())
            EXPECT_EQ (librarian->statusLine.getText(), "") << "the page said so before the wait was over";
        EXPECT_EQ (requestsSent(), sent + 1) << "the request did not go out";
        const auto shown = inputLineWhile (2000);
        EXPECT_TRUE (shown.contains (expected)) << shown.joinIntoString (" | ");
        if (c.onPage.isNotEmpty())
        {
            // The traffic line fades; the page keeps saying it.
            run (3000);
            EXPECT_EQ (librarian->statusLine.getText(), c.onPage);
        }
        else
        {
            // Another page's request (the Edit page's waits for a patch too) is not the slots'.
            EXPECT_EQ (librarian->statusLine.getText(), librarianSaid);
        }

        if (c.button().getRadioGroupId() != 0)
        {
            EXPECT_EQ (h.sim.currentProgram(), 1);
            before.presetLights = { false, true, false, false, false };
        }
        expectUnchanged (before);
    }
}
