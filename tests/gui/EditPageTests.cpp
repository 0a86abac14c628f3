#include "ControlBinding.h"
#include "CustomListBox.h"
#include "CustomSlider.h"
#include "EditParameterMap.h"
#include "FactoryBank.h"
#include "HoldingWindowComponent.h"
#include "KelvoPluginParameter.h"
#include "LinkHarness.h"
#include "MainComponent.h"
#include "MidiTrafficText.h"
#include "OnScreenMouse.h"
#include "PanelControl.h"
#include "PatchFieldMap.h"
#include "PatchPatternSequence.h"
#include "PatchRecord.h"
#include "ScriptedSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

// The Edit page inside the real editor window, on a processor whose link runs in test mode
// against the simulated synthesizer on virtual ports.
class EditPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.link.detachEditor();
        window = std::make_unique<HoldingWindowComponent> (*h.processor);
        page = window->getEditPage();
        ASSERT_NE (page, nullptr);
        h.connect();
        settleAndTick();
        h.sim.clearLog();
        h.sent.clear();
    }

    void TearDown() override { window.reset(); }

    static void dispatch() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    void click (juce::Button& b)
    {
        b.triggerClick();
        dispatch();
    }

    void settleAndTick()
    {
        h.settle();
        h.tick();
        h.settle();
        h.tick();
    }

    PanelControl& control (int number) { return page->getControl (number); }

    // The name field that "rename" opens in the preset box, and typing into it as a user does
    // while the field has the keyboard focus (without the focus, the field would take each
    // change as the end of the typing).
    juce::TextEditor* renameField()
    {
        for (auto* child : page->getPresetBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getCurrentTextEditor();
        return nullptr;
    }

    void type (const juce::String& text)
    {
        auto* field = renameField();
        ASSERT_NE (field, nullptr);
        field->setText (text, false);
        dispatch();
    }

    std::vector<std::array<int, 3>> nrpnsAtSim() const
    {
        std::vector<std::array<int, 3>> out;
        for (auto& n : h.sim.receivedNrpns())
            out.push_back ({ n.object, n.parameter, n.msb * 128 + n.lsb - 8192 });
        return out;
    }

    int hostValue (int object, int parameter)
    {
        auto* p = h.processor->parameterMap[object * 128 + parameter];
        return p == nullptr ? INT_MIN : p->get();
    }

    int32_t editBufferField (int object, int parameter)
    {
        PatchField field;
        EXPECT_TRUE (findPatchField (object, parameter, field));
        const auto buffer = h.editBuffer();
        return readPatchField (buffer.data(), field);
    }

    // Writes one field of the current edit buffer as the synthesizer's own change would.
    void setEditBufferValue (int object, int parameter, int value)
    {
        const int wire = value + 8192;
        const uint8_t record[4] { (uint8_t) object, (uint8_t) parameter, (uint8_t) (wire / 128), (uint8_t) (wire % 128) };
        h.processor->pluginSettings.withCurrentEditBuffer ([&] (uint8_t* patch) { applyParameterRecord (patch, record); });
        h.link.requestRefresh();
        settleAndTick();
    }

    // What the Edit page shows is what is in use: every binding with a widget holds its value
    // as the panel reads it from the edit buffer now, the hidden LFO and EG choices are the
    // active object's, and the preset box names the preset being edited.
    void expectPanelShowsEditBuffer (const char* after)
    {
        using namespace EditParameterMap;
        auto keyOf = [] (const ControlBinding& b) -> BindingKey
        { return { b.getControlNumber(), b.getSlotIndex(), b.getObjectNumber(), b.getParameterNumber(), b.hasFixedObject() }; };

        const auto buffer = h.editBuffer();
        const auto c = choicesFromPatch (buffer.data(), page->getActiveObject());
        EXPECT_EQ (page->getEgChoice(), c.egChoice) << after;
        EXPECT_EQ (page->getLfoChoice(), c.lfoChoice) << after;
        EXPECT_EQ (page->getPresetBox().getSelectedId(), h.processor->pluginSettings.getCurrentPresetIndex() + 1) << after;

        int compared = 0;
        for (int number = 1; number <= page->getNumControls(); ++number)
        {
            auto& control = page->getControl (number);
            const auto key0 = keyOf (control.getBinding (0));
            for (int slot = 0; slot < 5; ++slot)
            {
                auto& b = control.getBinding (slot);
                const auto source = loadSource (keyOf (b), key0, c);
                if (! source.loads || (b.getSlider() == nullptr && b.getComboBox() == nullptr && b.getButton() == nullptr))
                    continue;
                const int expected = std::clamp ((int) readSourceValue (buffer.data(), source), b.getMinimum(), b.getMaximum());
                EXPECT_EQ (b.getValue(), expected) << after << ": control " << number << " slot " << slot;
                if (auto* slider = b.getSlider())
                    EXPECT_EQ ((int) slider->getValue(), expected) << after << ": knob of control " << number;
                ++compared;
            }
        }
        EXPECT_GT (compared, 80) << after;
    }

    // A patch unlike the factory's first in the knobs, the object's EG and LFO choice and the
    // global EG and LFO that those choices pick.
    std::vector<uint8_t> otherPatch()
    {
        auto patch = h.editBuffer();
        const int records[][3] = { { 2, 1, 3100 }, { 3, 1, 2100 }, { 24, 1, 777 }, { 1, 70, 1 }, { 1, 80, 2 },
                                   { 1, 55, -900 }, { 0, 13, 1234 }, { 0, 6, 321 }, { 1, 20, 1500 } };
        for (auto& r : records)
        {
            const int wire = r[2] + 8192;
            const uint8_t record[4] { (uint8_t) r[0], (uint8_t) r[1], (uint8_t) (wire / 128), (uint8_t) (wire % 128) };
            applyParameterRecord (patch.data(), record);
        }
        writePatchName ("Other Patch     ", patch.data());
        stampPatchHeader (patch.data());
        return patch;
    }

    // A change the synthesizer makes itself, as its panel would report it.
    void synthTurns (int object, int parameter, int value)
    {
        for (auto& m : h.sim.turnKnob ((uint8_t) object, (uint8_t) parameter, 8192 + value))
            h.waiting.push_back (m);
        settleAndTick();
    }

    void reloadPanel()
    {
        h.link.requestRefresh();
        settleAndTick();
    }

    // Every select button of controls 39..56 off, as after choosing an object control.
    void releasePageButtons()
    {
        for (int n = 1; n <= page->getNumControls(); ++n)
            control (n).releaseSelectButton();
    }

    static juce::MouseEvent mouseEventOn (juce::Component& c, int clicks = 1)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, centre, now, clicks, false);
    }

    static void press (CustomSlider& knob)
    {
        knob.mouseDown (mouseEventOn (knob));
        knob.mouseUp (mouseEventOn (knob));
    }

    static void doubleClick (CustomSlider& knob) { knob.mouseDoubleClick (mouseEventOn (knob, 2)); }

    // A double-click as the mouse delivers it: a first press and release, then the second
    // press with the double-click between it and its release.
    static void doubleClickWithPresses (CustomSlider& knob)
    {
        knob.mouseDown (mouseEventOn (knob, 1));
        knob.mouseUp (mouseEventOn (knob, 1));
        knob.mouseDown (mouseEventOn (knob, 2));
        knob.mouseDoubleClick (mouseEventOn (knob, 2));
        knob.mouseUp (mouseEventOn (knob, 2));
    }

    void wheelOverValue (float deltaY)
    {
        page->updateValueDisplay();
        auto& label = page->getValueLabel();
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        label.mouseWheelMove (mouseEventOn (label), wheel);
    }

    LinkHarness h;
    std::unique_ptr<HoldingWindowComponent> window;
    MainComponent* page = nullptr;
};

TEST_F (EditPage, KnobReachesSynthHostParameterAndEditBufferOnce)
{
    auto* knob = control (2).getKnob(); // OSC1 Level, object 2
    ASSERT_NE (knob, nullptr);
    knob->setValue (3000.0, juce::sendNotificationSync);
    settleAndTick();

    EXPECT_EQ (nrpnsAtSim(), (std::vector<std::array<int, 3>> { { 2, 1, 3000 } }));
    EXPECT_EQ (hostValue (2, 1), 3000);
    EXPECT_EQ (editBufferField (2, 1) + readObjectBias (h.editBuffer().data(), 2), 3000);
    EXPECT_EQ (page->getActiveBinding(), &control (2).getBinding (0));

    page->updateValueDisplay();
    EXPECT_EQ (page->getRawValueLabel().getText(), "3000");
    EXPECT_FALSE (page->getNameLabel().getText().isEmpty());
}

TEST_F (EditPage, KnobOnTheSynthMovesPanelAndHostWithoutEcho)
{
    for (auto& m : h.sim.turnKnob (2, 1, 8192 + 1500))
        h.waiting.push_back (m);
    settleAndTick();

    EXPECT_EQ ((int) control (2).getKnob()->getValue(), 1500);
    EXPECT_EQ (hostValue (2, 1), 1500);
    EXPECT_TRUE (h.sim.receivedNrpns().empty());
}

TEST_F (EditPage, RequestBringsTheSynthsPatchIntoTheEditBufferOnly)
{
    auto patch = h.sim.currentPatch();
    const uint8_t record[4] { 2, 1, (8192 + 2222) / 128, (8192 + 2222) % 128 };
    applyParameterRecord (patch.data(), record);
    ASSERT_TRUE (h.sim.setCurrentPatch (patch));
    const auto stored = h.storedPreset();

    click (page->getRequestButton());
    settleAndTick();

    // The stored preset keeps what the user stored: "store" takes the patch, "restore" goes back.
    EXPECT_EQ (h.editBuffer(), patch);
    EXPECT_EQ (h.storedPreset(), stored);
    EXPECT_EQ ((int) control (2).getKnob()->getValue(), 2222);
    EXPECT_TRUE (page->getPresetBox().getItemText (0).startsWith ("*[01] "));
    click (page->getRestoreButton());
    settleAndTick();
    EXPECT_EQ (h.editBuffer(), stored);
    ASSERT_TRUE (h.sim.setCurrentPatch (patch)); // "restore" sent the stored preset
    click (page->getRequestButton());
    settleAndTick();
    click (page->getStoreButton());
    EXPECT_EQ (h.storedPreset(), patch);
}

TEST_F (EditPage, StoreAndRestore)
{
    control (2).getKnob()->setValue (1000.0, juce::sendNotificationSync);
    settleAndTick();
    EXPECT_TRUE (page->getPresetBox().getItemText (0).startsWith ("*[01] "));

    click (page->getStoreButton());
    EXPECT_EQ (h.storedPreset(), h.editBuffer());
    EXPECT_TRUE (page->getPresetBox().getItemText (0).startsWith ("[01] "));

    control (2).getKnob()->setValue (2000.0, juce::sendNotificationSync);
    settleAndTick();
    ASSERT_NE (h.storedPreset(), h.editBuffer());

    h.sim.clearLog();
    click (page->getRestoreButton());
    settleAndTick();
    EXPECT_EQ (h.storedPreset(), h.editBuffer());
    EXPECT_EQ ((int) control (2).getKnob()->getValue(), 1000);
    // "restore" ends with the "Send" action: the restored patch goes to the synthesizer.
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

TEST_F (EditPage, ResetPageResetsTheActiveObjectAndSendsThePatch)
{
    control (2).getKnob()->setValue (3000.0, juce::sendNotificationSync);
    settleAndTick();
    ASSERT_EQ (editBufferField (2, 1) + readObjectBias (h.editBuffer().data(), 2), 3000);

    click (page->getResetPageButton());
    settleAndTick();
    EXPECT_EQ (editBufferField (2, 1) + readObjectBias (h.editBuffer().data(), 2), 0);
    EXPECT_EQ ((int) control (2).getKnob()->getValue(), 0);
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

TEST_F (EditPage, RenameModeAndRenames)
{
    auto& settings = h.processor->pluginSettings;
    auto rename = [&] (const juce::String& name)
    {
        click (page->getRenameButton());
        EXPECT_TRUE (page->isRenaming());
        type (name);
        click (page->getRenameButton());
        EXPECT_FALSE (page->isRenaming());
        const bool posted = h.link.isRenameDue();
        settleAndTick();
        return posted;
    };

    EXPECT_TRUE (rename ("First Name"));
    EXPECT_EQ (settings.getPresetName (0), "First Name      ");
    EXPECT_EQ (page->getLastPostedRename(), "First Name");
    EXPECT_FALSE (rename ("First Name")); // nothing would change

    // Another preset may take a name this page sent before.
    page->selectPresetItem (1);
    dispatch();
    settleAndTick();
    ASSERT_EQ (settings.getCurrentPresetIndex(), 1);
    EXPECT_TRUE (rename ("First Name"));
    EXPECT_EQ (settings.getPresetName (1), "First Name      ");

    // Touching the panel keeps the name being typed.
    click (page->getRenameButton());
    type ("Knob Name");
    control (2).getKnob()->setValue (500.0, juce::sendNotificationSync);
    EXPECT_FALSE (page->isRenaming());
    EXPECT_FALSE (page->getRenameButton().getToggleState());
    settleAndTick();
    EXPECT_EQ (settings.getPresetName (1), "Knob Name       ");
}

// The editor in a real window, driven through its peer as the mouse drives it: a press lands
// where the pointer is, after whatever the component being edited makes of it. These tests
// hold the display's keyboard focus, so they run on their own (see tests/CMakeLists.txt).
class EditPageOnScreen : public EditPage
{
protected:
    void SetUp() override
    {
        EditPage::SetUp();
        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);
        dispatch();
    }

    // Press and release, a moment after what came before (the focus has moved where it goes);
    // the worker runs in between, as it does at once when woken.
    void clickOnScreen (juce::Component& c)
    {
        dispatch();
        mouseOnScreen (c, true);
        h.settle();
        mouseOnScreen (c, false);
    }

    void key (int keyCode)
    {
        auto* field = renameField();
        ASSERT_NE (field, nullptr);
        field->keyPressed (juce::KeyPress (keyCode));
        dispatch();
    }

    juce::String currentName()
    {
        auto& store = h.processor->pluginSettings;
        return store.getPresetName (store.getCurrentPresetIndex()).trimEnd();
    }
};

// Whatever ends the typing, the name typed is kept (Escape alone drops it, on purpose), the
// "rename" button goes out, the preset box is a plain preset choice again, and the action
// that ended it is carried out as well.
TEST_F (EditPageOnScreen, LeavingTheRenameFieldKeepsWhatWasTyped)
{
    auto& knob = *control (2).getKnob();
    auto& box = page->getPresetBox();
    struct Case { const char* how; std::function<void()> leave; bool keeps; std::function<bool()> acted; };
    const Case cases[] = {
        { "Return", [this] { key (juce::KeyPress::returnKey); }, true, {} },
        { "Escape", [this] { key (juce::KeyPress::escapeKey); }, false, {} },
        { "a second click on rename", [this] { clickOnScreen (page->getRenameButton()); }, true, {} },
        { "a touch on a knob", [&] { clickOnScreen (knob); }, true,
          [&] { return page->getActiveBinding() == &control (2).getBinding (0); } },
        { "store", [this] { clickOnScreen (page->getStoreButton()); }, true,
          [this] { return h.storedPreset() == h.editBuffer(); } },
    };
    int i = 0;
    for (auto& c : cases)
    {
        const auto before = currentName();
        const auto typed = "Typed Name " + juce::String (++i);
        control (5).getSelectButton().triggerClick();
        knob.setValue (100.0 * i, juce::sendNotificationSync);
        settleAndTick();

        clickOnScreen (page->getRenameButton());
        ASSERT_TRUE (page->isRenaming()) << c.how;
        type (typed);
        c.leave();
        if (c.acted)
            EXPECT_TRUE (c.acted()) << c.how;
        settleAndTick();

        EXPECT_FALSE (page->isRenaming()) << c.how;
        EXPECT_FALSE (page->getRenameButton().getToggleState()) << c.how;
        EXPECT_EQ (currentName(), c.keeps ? typed : before) << c.how;
        EXPECT_TRUE (box.getText().contains (currentName())) << c.how;
        EXPECT_EQ (box.getSelectedItemIndex(), h.processor->pluginSettings.getCurrentPresetIndex()) << c.how;
        EXPECT_FALSE (h.link.getStatusText (1).contains ("busy")) << c.how;

        // The name stays when the panel is touched afterwards.
        knob.setValue (100.0 * i + 50.0, juce::sendNotificationSync);
        settleAndTick();
        EXPECT_EQ (currentName(), c.keeps ? typed : before) << c.how;
    }

    // The box is a preset choice again: a click opens it. Its menu closes itself when another
    // window on the display takes the keyboard (the tests share the display), so the click is
    // made with this window holding the keyboard, and made again only if it lost it meanwhile.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    bool opened = false;
    for (int attempt = 0; attempt < 10 && ! opened; ++attempt)
    {
        window->toFront (true);
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! peer->isFocused() && juce::Time::getMillisecondCounter() < deadline)
            dispatch();
        clickOnScreen (box);
        opened = box.isPopupActive();
        if (peer->isFocused())
            break;
    }
    EXPECT_TRUE (opened);
    box.hidePopup();
}

// Typed key by key into the name field: the field takes only what the preset keeps (16
// characters, printable ASCII, a marked letter as its plain letter), so the name stored is
// the name the field showed.
TEST_F (EditPageOnScreen, TheNameFieldTakesWhatThePresetKeeps)
{
    const struct { const char* typed; const char* kept; } cases[] {
        { "Exactly sixteen!", "Exactly sixteen!" },
        { "A name of twenty-two c", "A name of twenty" },
        { "Bässe für Jörg", "Basse fur Jorg" },
        { "Über € ½ ok", "Uber   ok" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        clickOnScreen (page->getRenameButton());
        ASSERT_TRUE (page->isRenaming());
        auto* field = renameField();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (true));
        field->selectAll();
        const juce::String typed = juce::CharPointer_UTF8 (c.typed);
        for (auto ch : typed)
            field->keyPressed (juce::KeyPress (0, {}, ch));
        dispatch();
        EXPECT_EQ (field->getText().trimEnd(), c.kept); // blanks after a name are its padding
        key (juce::KeyPress::returnKey);
        settleAndTick();
        EXPECT_EQ (currentName(), c.kept);
    }
}

TEST_F (EditPage, HostProgramChangeMovesThePresetBox)
{
    h.processor->setCurrentProgram (3);
    dispatch();
    settleAndTick();
    EXPECT_EQ (page->getPresetBox().getSelectedId(), 4);
    EXPECT_EQ (h.processor->pluginSettings.getCurrentPresetIndex(), 3);
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

TEST_F (EditPage, LiveScreenshotsOnlyWhileTheEditTabShows)
{
    h.sim.setPixel (0, 0, 15);
    h.sim.setPixel (1, 0, 0);
    click (page->getLiveScreenshotToggle());
    ASSERT_TRUE (h.processor->pluginSettings.getBool (SettingId::liveScreenshot));

    // Live screenshots keep the link busy: run a bounded number of ticks instead of settling.
    auto runFor = [this] (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            h.clock.advance (40);
            for (int p = 0; p < 4; ++p)
                h.pass();
            h.tick();
        }
    };
    runFor (60);
    const auto& image = page->getScreenshotImage();
    EXPECT_NE (image.getPixelAt (0, 0), image.getPixelAt (1, 0));

    auto bitmapRequests = [this]
    {
        int n = 0;
        for (auto& c : h.sim.receivedCommands())
            n += c.command == 16 ? 1 : 0;
        return n;
    };
    EXPECT_GT (bitmapRequests(), 0);

    window->getTabs()->setCurrentTabIndex (1);
    runFor (10);
    h.sim.clearLog();
    runFor (60);
    EXPECT_EQ (bitmapRequests(), 0);
}

TEST_F (EditPage, KeyboardAndControllersOnChannelOneStatusBytes)
{
    page->getKeyboardState().noteOn (1, 60, 1.0f);
    page->getKeyboardState().noteOff (1, 60, 0.0f);
    page->getControllerSlider (0).setValue (100.0, juce::sendNotificationSync);
    settleAndTick();

    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ (h.sentChannelMessages(), (std::vector<Bytes> { { 0x91, 60, 64 }, { 0x81, 60, 64 }, { 0xB1, 1, 100 } }));

    control (2).getKnob()->setValue (10.0, juce::sendNotificationSync);
    settleAndTick();
    const auto sent = h.sentChannelMessages();
    ASSERT_GE (sent.size(), 4u);
    EXPECT_EQ (sent[3][0], 0xB0); // NRPN on the link's channel less one
}

// The keys are named as the status line names the notes they send.
TEST_F (EditPage, KeyboardNamesNotesAsTheStatusLineDoes)
{
    const int octave = page->getKeyboard().getOctaveForMiddleC();
    for (int note : { 0, 48, 60, 127 })
        EXPECT_EQ (juce::MidiMessage::getMidiNoteName (note, true, true, octave), MidiTrafficText::noteName (note)) << note;
    EXPECT_EQ (MidiTrafficText::noteName (60), "C1");
}

TEST_F (EditPage, StepsResetAndWheel)
{
    auto& osc1Pitch = control (3).getBinding (0);
    control (3).getKnob()->setValue (5000.0, juce::sendNotificationSync);
    ASSERT_EQ (page->getActiveBinding(), &osc1Pitch);

    // The oscillator pitch steps by 100 on "++" and "--".
    struct Case { int button; int expected; };
    for (auto c : { Case { 2, 5100 }, Case { 3, 5000 }, Case { 0, 5001 }, Case { 1, 5000 } })
    {
        click (page->getStepButton (c.button));
        EXPECT_EQ (osc1Pitch.getValue(), c.expected) << c.button;
    }

    // The wheel over the value display steps by one raw unit; its tooltip says so and
    // invites no typing, since it takes none.
    page->updateValueDisplay();
    auto& label = page->getValueLabel();
    EXPECT_FALSE (label.isEditable());
    EXPECT_TRUE (label.getTooltip().containsIgnoreCase ("wheel")) << label.getTooltip();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &label, &label, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.3f;
    label.mouseWheelMove (e, wheel); // the label passes it up to the page
    EXPECT_EQ (osc1Pitch.getValue(), 5001);
    wheel.deltaY = 0.0f;
    wheel.deltaX = 0.5f; // sideways counts as down
    label.mouseWheelMove (e, wheel);
    EXPECT_EQ (osc1Pitch.getValue(), 5000);

    // Elsewhere on the page the wheel leaves the value alone.
    auto& name = page->getNameLabel();
    const juce::MouseEvent overName (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &name, &name, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false);
    name.mouseWheelMove (overName, wheel);
    EXPECT_EQ (osc1Pitch.getValue(), 5000);

    // A combo-backed parameter steps by one on "++".
    control (22).getOptionCombo()->setSelectedId (2, juce::dontSendNotification);
    control (22).getOptionCombo()->setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (page->getActiveBinding(), &control (22).getBinding (2));
    click (page->getStepButton (2));
    EXPECT_EQ (control (22).getBinding (2).getValue(), 1);
    EXPECT_EQ (control (22).getOptionCombo()->getSelectedId(), 2);

    control (3).getKnob()->setValue (4000.0, juce::sendNotificationSync);
    click (page->getResetButton());
    EXPECT_EQ (osc1Pitch.getValue(), 6000);
    settleAndTick();
    EXPECT_EQ (hostValue (3, 1), 6000);
}

TEST_F (EditPage, DoubleClickReturnsKnobToStoredPreset)
{
    const int stored = (int) control (2).getKnob()->getValue();
    control (2).getKnob()->setValue (stored + 700.0, juce::sendNotificationSync);
    settleAndTick();
    ASSERT_NE (h.storedPreset(), h.editBuffer());

    auto* knob = control (2).getKnob();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              knob, knob, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2, false);
    knob->mouseDoubleClick (e);
    settleAndTick();
    EXPECT_EQ ((int) knob->getValue(), stored);
    EXPECT_EQ (h.storedPreset(), h.editBuffer());
}

// The EG, LFO and flag sends of the per-object controls, with object 5 active.
TEST_F (EditPage, EgAndLfoAddressing)
{
    control (5).getSelectButton().setToggleState (true, juce::sendNotificationSync);
    settleAndTick();
    ASSERT_EQ (page->getActiveObject(), 5);

    // EG2 chosen: control 51's trigger goes to the global EG2 trigger.
    control (56).getOptionCombo()->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (page->getEgChoice(), 1);
    control (51).getOptionCombo()->setSelectedId (2, juce::sendNotificationSync);
    settleAndTick();
    ASSERT_FALSE (nrpnsAtSim().empty());
    EXPECT_EQ (nrpnsAtSim().back(), (std::array<int, 3> { 0, 89, 1 }));

    // A restart bit from the patch survives a click on repeat; clearing repeat keeps it.
    control (56).getOptionCombo()->setSelectedId (2, juce::sendNotificationSync); // EG1
    setEditBufferValue (0, 96, 1);
    control (53).getExtraButton()->setToggleState (true, juce::sendNotificationSync);
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim().back(), (std::array<int, 3> { 0, 96, 3 }));
    control (53).getExtraButton()->setToggleState (false, juce::sendNotificationSync);
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim().back(), (std::array<int, 3> { 0, 96, 1 }));

    // Control 46's sync combo and rate knob share LFOx's frequency parameter.
    control (46).getOptionCombo()->setSelectedId (2, juce::sendNotificationSync);
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim().back()[0], 0);
    EXPECT_EQ (nrpnsAtSim().back()[1], 4 + page->getLfoChoice());
    EXPECT_EQ (nrpnsAtSim().back()[2], -1);

    // "-" on the object's own EG reaches EG4, and "+" from EG4 goes back to it.
    control (56).getOptionCombo()->setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (page->getActiveBinding(), &control (56).getBinding (2));
    ASSERT_EQ (control (56).getBinding (2).getValue(), 255);
    click (page->getStepButton (1));
    EXPECT_EQ (control (56).getBinding (2).getValue(), 3);
    EXPECT_EQ (page->getEgChoice(), 3);
    click (page->getStepButton (0));
    EXPECT_EQ (control (56).getBinding (2).getValue(), 255);
}

TEST_F (EditPage, PatchChoicesShowOnThePanel)
{
    control (5).getSelectButton().setToggleState (true, juce::sendNotificationSync);
    settleAndTick();

    // The object's own EG (255) reloads as the combo's first item.
    setEditBufferValue (5, 70, 255);
    EXPECT_EQ (page->getEgChoice(), 255);
    EXPECT_EQ (control (56).getOptionCombo()->getSelectedId(), 1);

    // An LFO choice above 3 (a patch made elsewhere): 45 and 46 disabled, nothing sent.
    h.processor->pluginSettings.withCurrentEditBuffer ([] (uint8_t* patch)
    {
        patch[getObjectBlockOffset (5) + 44] = 6;
        stampPatchHeader (patch);
    });
    h.link.requestRefresh();
    settleAndTick();
    EXPECT_EQ (page->getLfoChoice(), 6);
    EXPECT_FALSE (control (45).getOptionCombo()->isEnabled());
    EXPECT_FALSE (control (46).getKnob()->isEnabled());
    h.sim.clearLog();
    page->sendActiveParameter (control (45).getBinding (2));
    page->sendActiveParameter (control (46).getBinding (0));
    settleAndTick();
    EXPECT_TRUE (h.sim.receivedNrpns().empty());

    // Choosing LFO2 with control 47 brings them back.
    control (47).getOptionCombo()->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (page->getLfoChoice(), 1);
    EXPECT_TRUE (control (45).getOptionCombo()->isEnabled());
}

TEST_F (EditPage, ToggleTextsFollowThePageWidth)
{
    page->setSize (1019, 600);
    EXPECT_EQ (page->getLiveScreenshotToggle().getButtonText(), "SC");
    EXPECT_EQ (page->getAutoPageToggle().getButtonText(), "APC");
    page->setSize (1020, 600);
    EXPECT_EQ (page->getLiveScreenshotToggle().getButtonText(), "Screen capture");
    EXPECT_EQ (page->getAutoPageToggle().getButtonText(), "Auto page change");
    page->setSize (20, 20);
    EXPECT_TRUE (page->getSendButton().getBounds().isEmpty());
    EXPECT_TRUE (page->getKeyboardState().isNoteOn (1, 60) == false);
}

TEST_F (EditPage, APresetButtonTakesTheSynthsPatchOverAtTheCableRate)
{
    RecordingAlerts* alerts = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    scriptSeams (*window, alerts, dialogs);
    h.link.sendRate = 3125;
    h.replyBytesPerSecond = 3125;
    const auto stored = h.storedPreset();

    // Passes every 10 ms, ticks every 40 ms: the status polls go on all the while.
    auto runFor = [&] (uint32_t ms) { h.runFor (ms); };
    auto programPatch = [this] (int program)
    {
        const auto& bank = h.sim.patchBank (0);
        return std::vector<uint8_t> (bank.begin() + program * 4096, bank.begin() + (program + 1) * 4096);
    };
    // The sim's bank patches hold noise: the knob shows the field as far as its range goes.
    auto panelLevel = [this] (const std::vector<uint8_t>& patch)
    {
        PatchField field;
        EXPECT_TRUE (findPatchField (2, 1, field));
        const auto* knob = control (2).getKnob();
        return juce::jlimit ((int) knob->getMinimum(), (int) knob->getMaximum(),
                             readPatchField (patch.data(), field) + readObjectBias (patch.data(), 2));
    };

    // PRESET 4, and a "Request" while the synth's patch is still on its way.
    click (control (37).getSelectButton());
    runFor (1500);
    click (page->getRequestButton());
    runFor (8000);
    EXPECT_EQ (h.sim.currentProgram(), 3);
    EXPECT_EQ (h.sim.currentPatch(), programPatch (3)); // nothing was sent over it
    EXPECT_EQ (h.editBuffer(), programPatch (3));
    EXPECT_TRUE (h.sentSysExWithCommand (50).empty());
    EXPECT_TRUE (alerts->shown.empty());
    EXPECT_FALSE (h.statusHistory[1].contains ("Already busy sending!"));
    EXPECT_EQ (h.link.getStatusText (0), "Received status");
    EXPECT_EQ ((int) control (2).getKnob()->getValue(), panelLevel (programPatch (3)));

    // PRESET 2 alone: the edit buffer follows, the stored preset only on "store".
    ASSERT_NE (programPatch (1), programPatch (3));
    click (control (35).getSelectButton());
    runFor (6000);
    EXPECT_EQ (h.sim.currentPatch(), programPatch (1));
    EXPECT_EQ (h.editBuffer(), programPatch (1));
    EXPECT_EQ (h.storedPreset(), stored);
    EXPECT_TRUE (h.sentSysExWithCommand (50).empty());
    EXPECT_EQ ((int) control (2).getKnob()->getValue(), panelLevel (programPatch (1)));
    EXPECT_TRUE (control (35).getSelectButton().getToggleState());
    click (page->getStoreButton());
    EXPECT_EQ (h.storedPreset(), programPatch (1));
}

// Two preset buttons clicked in quick succession: both programs' patches come back, the
// edit buffer ends on the second, and no stored preset takes either.
TEST_F (EditPage, PresetButtonsClickedQuicklyOverwriteNoStoredPreset)
{
    h.link.sendRate = 3125;
    h.replyBytesPerSecond = 3125;
    std::vector<std::vector<uint8_t>> storedBefore (8, std::vector<uint8_t> (4096));
    for (int i = 0; i < 8; ++i)
        h.processor->pluginSettings.getStoredPreset (i, storedBefore[(size_t) i].data());

    auto runFor = [&] (uint32_t ms) { h.runFor (ms); };
    const auto& bank = h.sim.patchBank (0);
    const std::vector<uint8_t> program4 (bank.begin() + 4 * 4096, bank.begin() + 5 * 4096);

    click (control (35).getSelectButton()); // PRESET 2
    runFor (150);
    click (control (38).getSelectButton()); // PRESET 5
    runFor (8000);

    EXPECT_EQ (h.sim.currentProgram(), 4);
    EXPECT_EQ (h.editBuffer(), program4);
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
    for (int i = 0; i < 8; ++i)
    {
        std::vector<uint8_t> stored (4096);
        h.processor->pluginSettings.getStoredPreset (i, stored.data());
        EXPECT_EQ (stored, storedBefore[(size_t) i]) << "stored preset " << i;
    }
}

// A bank send at the cable's rate takes minutes, and its share moves less often than a
// traffic line fades: the line shows the share all the way through and then says it is done.
TEST_F (EditPage, ALongSendShowsItsShareAllTheWay)
{
    RecordingAlerts* alerts = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    scriptSeams (*window, alerts, dialogs);
    auto* librarian = window->getLibrarianPage();
    ASSERT_NE (librarian, nullptr);
    h.link.sendRate = 3125;
    librarian->loadFactoryBank (2);
    librarian->bankButton.triggerClick();
    dispatch();
    librarian->sendButton.triggerClick();
    dispatch();
    ASSERT_TRUE (h.link.isSendingTransfer());

    const auto& line = window->getTrafficLabel (1);
    int ticks = 0, blank = 0;
    juce::String lastShare;
    while (h.link.isSendingTransfer())
    {
        h.clock.advance (40);
        h.pass();
        h.tick();
        ++ticks;
        const auto text = line.getText();
        if (text.contains ("Sending SysEx data... "))
            lastShare = text;
        else if (ticks > 2)
            ++blank;
    }
    EXPECT_GT (ticks, 2000);
    EXPECT_EQ (blank, 0) << "of " << ticks << " ticks";
    EXPECT_TRUE (lastShare.endsWith ("99%")) << lastShare;
    h.clock.advance (40);
    h.tick();
    EXPECT_TRUE (line.getText().endsWith ("SysEx data sent")) << line.getText();
}

TEST_F (EditPage, TheLitObjectButtonIsTheObjectThatIsEdited)
{
    // LPF1's knob selects LPF1; OSC1's sync option is sent for OSC1 without selecting it; the
    // Note modulation knob then edits the active object.
    control (24).getKnob()->setValue (1000.0, juce::sendNotificationSync);
    ASSERT_EQ (page->getActiveObject(), 24);
    juce::ComboBox* sync = nullptr;
    for (auto* box : { control (3).getOptionCombo(), control (3).getSecondCombo() })
        if (box != nullptr && box->getItemText (2) == "S:3")
            sync = box;
    ASSERT_NE (sync, nullptr);
    sync->setSelectedItemIndex (2, juce::sendNotificationSync);
    control (39).getKnob()->setValue (500.0, juce::sendNotificationSync);
    settleAndTick();

    std::vector<int> lit;
    for (int n = 1; n <= 33; ++n)
        if (control (n).getSelectButton().getToggleState())
            lit.push_back (n);
    ASSERT_EQ (lit, std::vector<int> { 24 });
    ASSERT_FALSE (h.sim.receivedNrpns().empty());
    EXPECT_EQ (h.sim.receivedNrpns().back().object, control (24).getBinding (0).getObjectNumber());
    EXPECT_EQ (page->getActiveObject(), control (24).getBinding (0).getObjectNumber());
}

// Control 46 holds one value in two widgets: a free rate on the knob, or a clock division in
// the sync combo with the knob greyed at 0. Whatever moves it, what goes out, the edit buffer,
// the host parameter, the knob and the combo agree, and selecting the control sends nothing
// that changes the synthesizer.
TEST_F (EditPage, LfoxFrequencyKnobAndClockSyncShowWhatIsSent)
{
    auto& lfox = control (46);
    auto& knob = *lfox.getKnob();
    auto& sync = *lfox.getOptionCombo();
    ASSERT_EQ (page->getLfoChoice(), 0); // LFO1: parameter 4 of object 0

    auto expectShows = [&] (int f, const std::string& when)
    {
        EXPECT_EQ (knob.isEnabled(), f >= 0) << when;
        EXPECT_EQ ((int) knob.getValue(), std::max (f, 0)) << when;
        EXPECT_EQ (sync.getSelectedId(), f < 0 ? 1 - f : 1) << when;
        EXPECT_EQ (page->getActiveBinding()->getValue(), f) << when;
        EXPECT_EQ (editBufferField (0, 4), f) << when;
        if (f >= 0)
            EXPECT_EQ (hostValue (0, 4), f) << when;
    };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<int> sent;
        int frequency;
    };
    const Step steps[] = {
        { "knob turned", [&] { knob.setValue (2000.0, juce::sendNotificationSync); }, { 2000 }, 2000 },
        { "division chosen", [&] { sync.setSelectedId (2, juce::sendNotificationSync); }, { -1 }, -1 },
        { "select button", [&] { releasePageButtons(); click (lfox.getSelectButton()); }, {}, -1 },
        { "press on the greyed knob", [&] { releasePageButtons(); press (knob); }, {}, -1 },
        { "+ from the first division", [&] { click (page->getStepButton (0)); }, { 0 }, 0 },
        { "+ on the free rate", [&] { click (page->getStepButton (0)); }, { 1 }, 1 },
        { "synth switches to 1/16", [&] { synthTurns (0, 4, -5); }, {}, -5 },
        { "+ on the division", [&] { click (page->getStepButton (0)); }, { -4 }, -4 },
        { "wheel down", [&] { wheelOverValue (-1.0f); }, { -5 }, -5 },
        { "reset", [&] { click (page->getResetButton()); }, { 0 }, 0 },
        { "- stays a free rate", [&] { click (page->getStepButton (1)); }, { 0 }, 0 },
        { "knob turned again", [&] { knob.setValue (300.0, juce::sendNotificationSync); }, { 300 }, 300 },
        { "\"OFF\" chosen after a division", [&] { sync.setSelectedId (3, juce::sendNotificationSync);
                                                   sync.setSelectedId (1, juce::sendNotificationSync); }, { -2, 0 }, 0 },
        { "synced patch loaded, then selected", [&] { setEditBufferValue (0, 4, -7); releasePageButtons();
                                                     click (lfox.getSelectButton()); }, {}, -7 },
    };

    for (const auto& step : steps)
    {
        h.sim.clearLog();
        step.act();
        settleAndTick();

        std::vector<int> sent;
        for (auto& n : nrpnsAtSim())
        {
            EXPECT_EQ (n[0], 0) << step.what;
            EXPECT_EQ (n[1], 4) << step.what;
            sent.push_back (n[2]);
        }
        EXPECT_EQ (sent, step.sent) << step.what;
        expectShows (step.frequency, step.what);

        reloadPanel();
        expectShows (step.frequency, std::string (step.what) + ", reloaded");
    }
}

// A double-click on control 46's knob restores the stored frequency, division or free rate,
// with the knob and combo that go with it, and sends it once.
TEST_F (EditPage, DoubleClickOnTheLfoxKnobRestoresClockSync)
{
    auto& lfox = control (46);
    struct Case { int stored, current; };
    for (auto c : { Case { -5, 300 }, Case { 700, -3 }, Case { -2, -9 } })
    {
        setEditBufferValue (0, 4, c.stored);
        click (page->getStoreButton());
        setEditBufferValue (0, 4, c.current);
        releasePageButtons();
        h.sim.clearLog();

        doubleClick (*lfox.getKnob());
        settleAndTick();

        const auto where = std::to_string (c.stored) + " over " + std::to_string (c.current);
        EXPECT_EQ (nrpnsAtSim(), (std::vector<std::array<int, 3>> { { 0, 4, c.stored } })) << where;
        EXPECT_EQ (lfox.getKnob()->isEnabled(), c.stored >= 0) << where;
        EXPECT_EQ ((int) lfox.getKnob()->getValue(), std::max (c.stored, 0)) << where;
        EXPECT_EQ (lfox.getOptionCombo()->getSelectedId(), c.stored < 0 ? 1 - c.stored : 1) << where;
        EXPECT_EQ (page->getActiveBinding()->getValue(), c.stored) << where;
        EXPECT_EQ (editBufferField (0, 4), c.stored) << where;
    }
}

// A double-click on an EG knob restores the stored value of the EG the combo shows, and the
// page keeps addressing that EG afterwards.
TEST_F (EditPage, DoubleClickOnAnEgKnobKeepsTheChosenEg)
{
    control (5).getSelectButton().setToggleState (true, juce::sendNotificationSync);
    settleAndTick();
    ASSERT_EQ (page->getEgChoice(), 255); // the stored choice: the object's own EG

    setEditBufferValue (0, 12, 1234); // EG1 delay
    setEditBufferValue (5, 10, 777);  // the object's own EG delay
    click (page->getStoreButton());

    control (56).getOptionCombo()->setSelectedId (2, juce::sendNotificationSync); // "EG1"
    settleAndTick();
    ASSERT_EQ (page->getEgChoice(), 0);
    auto& delay = *control (51).getKnob();
    delay.setValue (3000.0, juce::sendNotificationSync);
    settleAndTick();
    h.sim.clearLog();

    doubleClick (delay);
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim(), (std::vector<std::array<int, 3>> { { 0, 12, 1234 } }));
    EXPECT_EQ ((int) delay.getValue(), 1234);
    EXPECT_EQ (page->getEgChoice(), 0);
    EXPECT_EQ (control (56).getOptionCombo()->getSelectedId(), 2);

    h.sim.clearLog();
    delay.setValue (100.0, juce::sendNotificationSync);
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim(), (std::vector<std::array<int, 3>> { { 0, 12, 100 } }));
}

// The EG choice steps the same way from the buttons and the wheel, and resets to the object's
// own EG, the default "reset page" and a fresh patch use too.
TEST_F (EditPage, EgChoiceStepsAndResetsLikeThePatch)
{
    control (5).getSelectButton().setToggleState (true, juce::sendNotificationSync);
    settleAndTick();
    auto& choice = control (56).getBinding (2);
    auto& combo = *control (56).getOptionCombo();

    struct Step { const char* what; std::function<void()> act; int value; int id; };
    const Step steps[] = {
        { "\"EG2\" chosen", [&] { combo.setSelectedId (3, juce::sendNotificationSync); }, 1, 3 },
        { "reset", [&] { click (page->getResetButton()); }, 255, 1 },
        { "wheel down from \"EG\"", [&] { wheelOverValue (-1.0f); }, 3, 5 },
        { "wheel up from \"EG4\"", [&] { wheelOverValue (1.0f); }, 255, 1 },
        { "\"EG3\" chosen", [&] { combo.setSelectedId (4, juce::sendNotificationSync); }, 2, 4 },
        { "reset page", [&] { click (page->getResetPageButton()); }, 255, 1 },
    };
    for (const auto& step : steps)
    {
        step.act();
        settleAndTick();
        EXPECT_EQ (choice.getValue(), step.value) << step.what;
        EXPECT_EQ (combo.getSelectedId(), step.id) << step.what;
        EXPECT_EQ (page->getEgChoice(), step.value) << step.what;
        EXPECT_EQ (editBufferField (5, 70), step.value) << step.what;
    }
    EXPECT_EQ (choice.getDefaultValue(), 255);
}

// A patch made elsewhere may choose none of the four LFOs: control 47 then shows no item, and
// choosing any LFO, LFO4 too, brings controls 45 and 46 back on that LFO.
TEST_F (EditPage, LfoChoiceOutsideTheFourLfosLeavesEveryLfoChoosable)
{
    control (5).getSelectButton().setToggleState (true, juce::sendNotificationSync);
    settleAndTick();
    setEditBufferValue (0, 7, 1500); // LFO4 frequency
    setEditBufferValue (0, 83, 4);   // LFO4 waveform
    control (46).getKnob()->setValue (800.0, juce::sendNotificationSync); // LFO1's rate, now active
    h.processor->pluginSettings.withCurrentEditBuffer ([] (uint8_t* patch)
    {
        patch[getObjectBlockOffset (5) + 44] = 6;
        stampPatchHeader (patch);
    });
    reloadPanel();

    auto& choice = *control (47).getOptionCombo();
    EXPECT_EQ (choice.getSelectedId(), 0);
    EXPECT_FALSE (control (46).getKnob()->isEnabled());

    // Steps cannot reach the synthesizer now, so they leave the rate as it is.
    h.sim.clearLog();
    click (page->getStepButton (0));
    settleAndTick();
    EXPECT_TRUE (h.sim.receivedNrpns().empty());
    EXPECT_EQ (control (46).getBinding (0).getValue(), 800);

    choice.setSelectedId (4, juce::sendNotificationSync); // "LFO4"
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim(), (std::vector<std::array<int, 3>> { { 5, 80, 3 } }));
    EXPECT_EQ (page->getLfoChoice(), 3);
    EXPECT_TRUE (control (46).getKnob()->isEnabled());
    EXPECT_EQ ((int) control (46).getKnob()->getValue(), 1500);
    EXPECT_EQ (control (45).getOptionCombo()->getSelectedId(), 5);

    h.sim.clearLog();
    control (46).getKnob()->setValue (1600.0, juce::sendNotificationSync);
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim(), (std::vector<std::array<int, 3>> { { 0, 7, 1600 } }));
}

// One user action sends one parameter (none for a selection that changes nothing), over every
// kind of control, each starting with its select button off. After it the sent value is what
// the active binding, the host parameter and, reloaded, the edit buffer hold.
TEST_F (EditPage, OneActionOneSendOverEveryControlKind)
{
    control (5).getSelectButton().setToggleState (true, juce::sendNotificationSync);
    settleAndTick();

    auto turn = [this] (int n, double v) { control (n).getKnob()->setValue (v, juce::sendNotificationSync); };
    auto choose = [] (juce::ComboBox* box, int id) { box->setSelectedId (id, juce::sendNotificationSync); };

    struct Action { const char* what; std::function<void()> act; size_t nrpns; };
    const Action actions[] = {
        { "object knob (kind 0)", [&] { turn (3, 7000.0); }, 1 },
        { "object option (kind 0)", [&] { choose (control (3).getOptionCombo(), 2); }, 1 },
        { "level knob (kind 1)", [&] { turn (23, 1234.0); }, 1 },
        { "modulation amount (kind 2)", [&] { turn (41, -300.0); }, 1 },
        { "alternate amount (kind 2)", [&] { control (41).getSecondKnob()->setValue (500.0, juce::sendNotificationSync); }, 1 },
        { "alternate destination (kind 2)", [&] { choose (control (41).getOptionCombo(), 4); }, 1 },
        { "waveform (kind 3)", [&] { choose (control (48).getOptionCombo(), 7); }, 1 },
        { "single shot (kind 3)", [&] { click (*control (48).getExtraButton()); }, 1 },
        { "waveform select button (kind 3)", [&] { click (control (48).getSelectButton()); }, 0 },
        { "LFO frequency knob (kind 4)", [&] { turn (49, 900.0); }, 1 },
        { "EG shape (kind 4)", [&] { choose (control (52).getOptionCombo(), 3); }, 1 },
        { "EG repeat (kind 4)", [&] { click (*control (53).getExtraButton()); }, 1 },
        { "LFOx trigger (kind 4)", [&] { choose (control (46).getSecondCombo(), 2); }, 1 },
        { "amount knob (kind 5)", [&] { turn (50, -2000.0); }, 1 },
        { "EG choice (kind 5)", [&] { choose (control (56).getOptionCombo(), 3); }, 1 },
        { "select button (kind 4)", [&] { click (control (55).getSelectButton()); }, 1 },
        { "press on a knob (kind 5)", [&] { press (*control (47).getKnob()); }, 1 },
        { "double-click, object knob", [&] { doubleClick (*control (2).getKnob()); }, 1 },
        { "double-click, EG knob", [&] { doubleClick (*control (52).getKnob()); }, 1 },
        { "double-click, amount knob", [&] { doubleClick (*control (56).getKnob()); }, 1 },
        { "double-click, alternate amount", [&] { doubleClick (*control (41).getSecondKnob()); }, 1 },
        { "\"+\"", [&] { click (page->getStepButton (0)); }, 1 },
        { "wheel", [&] { wheelOverValue (1.0f); }, 1 },
        { "reset", [&] { click (page->getResetButton()); }, 1 },
        { "object select button", [&] { click (control (7).getSelectButton()); }, 0 },
    };

    for (const auto& a : actions)
    {
        releasePageButtons();
        h.sim.clearLog();
        a.act();
        settleAndTick();

        const auto sent = nrpnsAtSim();
        EXPECT_EQ (sent.size(), a.nrpns) << a.what;
        if (sent.empty())
            continue;

        auto& active = *page->getActiveBinding();
        const auto& last = h.sim.receivedNrpns().back();
        const int object = last.object, parameter = last.parameter;
        const int value = last.msb * 128 + last.lsb - (active.isUnsigned() ? 0 : 8192);
        EXPECT_EQ (active.getValue(), value) << a.what;
        if (active.getSlider() != nullptr)
            EXPECT_EQ ((int) active.getSlider()->getValue(), value) << a.what;
        if (auto* p = h.processor->parameterMap[object * 128 + parameter])
            EXPECT_EQ (p->get(), juce::jlimit (p->getRange().getStart(), p->getRange().getEnd(), value)) << a.what;

        reloadPanel();
        EXPECT_EQ (active.getValue(), value) << a.what << ", reloaded";
    }
}

// A double-click reaches a knob after the press that selected its control, and that press
// already sent the knob's value: where the stored value is the same, the synth gets it once.
TEST_F (EditPage, ADoubleClickWithItsPressesSendsAnUnchangedKnobOnce)
{
    control (5).getSelectButton().setToggleState (true, juce::sendNotificationSync);
    settleAndTick();

    struct Knob { const char* what; CustomSlider* knob; };
    const Knob knobs[] = {
        { "object knob", control (2).getKnob() },         { "alternate amount", control (41).getSecondKnob() },
        { "modulation amount", control (41).getKnob() },  { "LFOx frequency", control (46).getKnob() },
        { "LFOx amount", control (47).getKnob() },        { "LFO frequency", control (49).getKnob() },
        { "EG delay", control (51).getKnob() },           { "EG amount", control (56).getKnob() },
    };
    for (const auto& k : knobs)
    {
        releasePageButtons();
        const int before = (int) k.knob->getValue();
        h.sim.clearLog();

        doubleClickWithPresses (*k.knob);
        settleAndTick();

        EXPECT_EQ (nrpnsAtSim().size(), 1u) << k.what;
        EXPECT_EQ ((int) k.knob->getValue(), before) << k.what;
        EXPECT_EQ (h.storedPreset(), h.editBuffer()) << k.what;
    }

    // A knob moved away from its stored value still goes back to it, and that is the last send.
    auto& delay = *control (51).getKnob();
    const int stored = (int) delay.getValue();
    delay.setValue (stored + 500.0, juce::sendNotificationSync);
    settleAndTick();
    releasePageButtons();
    h.sim.clearLog();
    doubleClickWithPresses (delay);
    settleAndTick();
    ASSERT_FALSE (nrpnsAtSim().empty());
    EXPECT_EQ (nrpnsAtSim().back()[2], stored);
    EXPECT_EQ ((int) delay.getValue(), stored);
    EXPECT_EQ (h.storedPreset(), h.editBuffer());
}

// A host restores its state while the editor is open: the panel, the preset box and the
// synthesizer all follow the restored patch.
TEST_F (EditPage, HostStateRestoreShowsTheRestoredPatch)
{
    juce::MemoryBlock state;
    h.processor->getStateInformation (state);

    const auto other = otherPatch();
    h.processor->pluginSettings.storePatch (0, other.data());
    h.link.requestRefresh();
    settleAndTick();
    expectPanelShowsEditBuffer ("the other patch");
    ASSERT_EQ (h.editBuffer(), other);

    h.processor->setStateInformation (state.getData(), (int) state.getSize());
    settleAndTick();
    ASSERT_NE (h.editBuffer(), other);
    expectPanelShowsEditBuffer ("the state restore");
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

// "Copy all -->" and a drop onto the preset being edited put a new patch into it: the panel
// follows at once and again on an explicit reload; the synthesizer after its status poll.
TEST_F (EditPage, CopyAllAndADropOntoTheCurrentPresetShowTheNewPatch)
{
    auto* librarian = window->getLibrarianPage();
    ASSERT_NE (librarian, nullptr);
    librarian->loadFactoryBank (2);

    window->setAlertPresenter (std::make_unique<RecordingAlerts>()); // says yes to "copy all?"
    librarian->copyToPresetsButton.triggerClick();
    dispatch();
    page->loadControlsFromPatch();
    expectPanelShowsEditBuffer ("an explicit reload after copy all");
    settleAndTick();
    ASSERT_EQ (h.editBuffer(), std::vector<uint8_t> (FactoryBank::getPatch (2, 0), FactoryBank::getPatch (2, 0) + 4096));
    expectPanelShowsEditBuffer ("copy all");

    h.clock.advance (1001);
    settleAndTick();
    settleAndTick();
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());

    librarian->rowDropped (*librarian->presetsList, 7, 0);
    settleAndTick();
    ASSERT_EQ (h.editBuffer(), std::vector<uint8_t> (FactoryBank::getPatch (2, 7), FactoryBank::getPatch (2, 7) + 4096));
    expectPanelShowsEditBuffer ("a drop onto the current preset");
}

// A reload already waiting when the user moves a knob must not put the knob back. (A knob
// of the per-object section: an object knob also selects its object, which asks for a
// reload of its own.)
TEST_F (EditPage, AWaitingReloadNeverUndoesAKnobMove)
{
    auto* depth = control (47).getKnob(); // LFOx mod depth of the active object, 1
    ASSERT_NE (depth, nullptr);
    setEditBufferValue (1, 20, 2000);
    ASSERT_EQ ((int) depth->getValue(), 2000);

    // The synthesizer moves another knob: its reload waits for the next tick.
    for (auto& m : h.sim.turnKnob (24, 1, 8192 + 1500))
        h.waiting.push_back (m);
    h.pass();
    ASSERT_TRUE (h.link.refreshPending.load());

    depth->setValue (3000.0, juce::sendNotificationSync);
    h.tick();
    settleAndTick();

    EXPECT_EQ ((int) depth->getValue(), 3000);
    EXPECT_EQ (hostValue (1, 20), 3000);
    expectPanelShowsEditBuffer ("a knob move with a reload waiting");
    page->updateValueDisplay();
    EXPECT_EQ (page->getRawValueLabel().getText(), "3000");

    h.sim.clearLog();
    click (page->getStepButton (0));
    settleAndTick();
    EXPECT_EQ (nrpnsAtSim(), (std::vector<std::array<int, 3>> { { 1, 20, 3001 } }));
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

// Host automation while the editor is closed: the editor opened again shows the current
// values in its very first picture, before any tick.
TEST_F (EditPage, ReopenedEditorShowsAutomationAtOnce)
{
    window.reset();
    auto* level = static_cast<juce::AudioParameterInt*> (h.processor->parameterMap[2 * 128 + 1]);
    ASSERT_NE (level, nullptr);
    for (int value : { 1000, 2500 })
    {
        *level = value;
        settleAndTick();
    }

    window = std::make_unique<HoldingWindowComponent> (*h.processor);
    page = window->getEditPage();
    EXPECT_EQ ((int) control (2).getKnob()->getValue(), 2500);
    expectPanelShowsEditBuffer ("reopening");
}

// A posting the slot refuses (busy) leaves no false display: the box goes back to the
// preset in use, the status line says why, and "store" stores the preset being edited.
TEST_F (EditPage, RefusedRequestsShowThePresetInUseAndSayWhy)
{
    const auto busy = "Already busy with another MIDI request";
    struct Case { const char* what; std::function<void()> act; };
    const Case cases[] = {
        { "preset box", [this] { page->getPresetBox().setSelectedId (6, juce::sendNotificationSync); } },
        { "Send", [this] { click (page->getSendButton()); } },
        { "reset page", [this] { click (page->getResetPageButton()); } },
    };
    for (auto& c : cases)
    {
        h.link.setStatusText ("", 1);
        ASSERT_TRUE (h.link.queueRequest (RequestKind::requestInfo));
        c.act();
        dispatch();
        EXPECT_EQ (h.link.getStatusText (1), busy) << c.what;
        EXPECT_EQ (page->getPresetBox().getSelectedId(), 1) << c.what;
        settleAndTick();
        EXPECT_EQ (h.processor->pluginSettings.getCurrentPresetIndex(), 0) << c.what;
    }

    control (2).getKnob()->setValue (1234.0, juce::sendNotificationSync);
    settleAndTick();
    std::vector<uint8_t> stored5 (4096);
    h.processor->pluginSettings.getStoredPreset (5, stored5.data());
    click (page->getStoreButton());
    EXPECT_EQ (h.storedPreset(), h.editBuffer());
    std::vector<uint8_t> after5 (4096);
    h.processor->pluginSettings.getStoredPreset (5, after5.data());
    EXPECT_EQ (after5, stored5);

    // A host program change is never refused, whatever waits.
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestInfo));
    h.processor->setCurrentProgram (7);
    settleAndTick();
    EXPECT_EQ (h.processor->pluginSettings.getCurrentPresetIndex(), 7);
    expectPanelShowsEditBuffer ("a host program change with a request pending");
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

// The Standalone without a synthesizer attached: no output is ever opened.
class EditPageWithoutSynth : public EditPage
{
protected:
    void SetUp() override
    {
        h.unplug();
        EditPage::SetUp();
        ASSERT_FALSE (h.link.outputOpened.load());
    }

    void seconds (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            h.clock.advance (1001);
            settleAndTick();
        }
    }
};

// With no synthesizer output at all, presets, renaming and "reset page" edit the plug-in's
// own presets and edit buffer; what they changed reaches the synthesizer once it is there.
TEST_F (EditPageWithoutSynth, PresetsRenameAndResetPageWork)
{
    seconds (3);
    EXPECT_FALSE (h.link.isRequestPending());

    page->getPresetBox().setSelectedId (4, juce::sendNotificationSync);
    seconds (1);
    EXPECT_EQ (h.processor->pluginSettings.getCurrentPresetIndex(), 3);
    expectPanelShowsEditBuffer ("choosing a preset");

    click (page->getRenameButton());
    type ("Offline");
    click (page->getRenameButton());
    seconds (1);
    EXPECT_EQ (h.processor->pluginSettings.getPresetName (3).trimEnd(), "Offline");
    EXPECT_TRUE (page->getPresetBox().getText().contains ("Offline"));

    control (2).getKnob()->setValue (3000.0, juce::sendNotificationSync);
    seconds (1);
    click (page->getResetPageButton());
    seconds (1);
    EXPECT_EQ (editBufferField (2, 1) + readObjectBias (h.editBuffer().data(), 2), 0);
    expectPanelShowsEditBuffer ("reset page");

    control (2).getKnob()->setValue (1500.0, juce::sendNotificationSync);
    seconds (1);
    click (page->getStoreButton());
    EXPECT_EQ (h.storedPreset(), h.editBuffer());
    std::vector<uint8_t> stored0 (4096);
    h.processor->pluginSettings.getStoredPreset (0, stored0.data());
    EXPECT_NE (stored0, h.editBuffer());

    // The synthesizer is plugged in: it gets the edit buffer.
    h.plugIn();
    seconds (2);
    ASSERT_TRUE (h.link.outputOpened.load());
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

// A click that asks the synthesizer for something, or sends to it, cannot act without an
// output: it says so at once, lights nothing and leaves nothing waiting, so choosing a preset
// afterwards still works.
TEST_F (EditPageWithoutSynth, ASynthRequestSaysNoOutputAndHoldsNothing)
{
    RecordingAlerts* alerts = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    scriptSeams (*window, alerts, dialogs);
    auto* librarian = window->getLibrarianPage();
    ASSERT_NE (librarian, nullptr);

    struct Case { const char* what; std::function<void()> act; };
    const Case cases[] = {
        { "PRESET 3", [this] { click (control (36).getSelectButton()); } },
        { "Request", [this] { click (page->getRequestButton()); } },
        { "librarian request", [librarian] { librarian->requestButton.triggerClick(); } },
        { "Send", [this] { click (page->getSendButton()); } },
        { "Screen capture", [this] { click (page->getLiveScreenshotToggle()); } },
    };
    int preset = 2;
    for (auto& c : cases)
    {
        alerts->shown.clear();
        c.act();
        dispatch();
        seconds (1);
        ASSERT_EQ (alerts->shown.size(), 1u) << c.what;
        EXPECT_EQ (alerts->shown[0].second, "No synthesizer output is open") << c.what;
        EXPECT_FALSE (h.link.isRequestPending()) << c.what;

        page->getPresetBox().setSelectedId (preset + 1, juce::sendNotificationSync);
        seconds (1);
        EXPECT_EQ (h.processor->pluginSettings.getCurrentPresetIndex(), preset) << c.what;
        ++preset;
    }
    EXPECT_FALSE (control (36).getSelectButton().getProperties().contains ("kelvoCurrentPreset"));
    EXPECT_FALSE (page->getLiveScreenshotToggle().getToggleState());
    EXPECT_FALSE (h.processor->pluginSettings.getBool (SettingId::liveScreenshot));
}
