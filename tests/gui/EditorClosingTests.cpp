#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "MainComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The editor in a real window on the display, closed the ways its owners close it. These
// tests hold the display's keyboard focus, so they run on their own (see tests/CMakeLists.txt).
class EditorClosingOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.link.detachEditor();
        h.connect();
        h.settle();
        h.tick();
    }

    static void dispatch() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // A press and release where the pointer is, through the window's peer as the mouse does it.
    static void clickOnScreen (juce::Component& c)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto centre = c.getScreenBounds().getCentre();
        juce::Desktop::setMousePosition (centre);
        for (bool down : { true, false })
        {
            const juce::ModifierKeys mods (down ? juce::ModifierKeys::leftButtonModifier : 0);
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (centre.toFloat()), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
            dispatch();
        }
    }

    // "rename" pressed and a name typed into the field, which has the keyboard focus.
    static void startTyping (MainComponent& page, const juce::String& name)
    {
        clickOnScreen (page.getRenameButton());
        ASSERT_TRUE (page.isRenaming());
        juce::TextEditor* field = nullptr;
        for (auto* child : page.getPresetBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                field = label->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (false));
        field->setText (name, false);
        dispatch();
    }

    juce::String currentName()
    {
        auto& store = h.processor->pluginSettings;
        return store.getPresetName (store.getCurrentPresetIndex()).trimEnd();
    }

    LinkHarness h;
};

TEST_F (EditorClosingOnScreen, ANameBeingTypedIsKeptWhenTheWindowCloses)
{
    // A host deletes the editor it put on the desktop; the Standalone's window deletes the
    // editor it holds as its content when it goes.
    struct Case { const char* how; std::function<void (const juce::String&)> typeThenClose; };
    const Case cases[] = {
        { "the owner deletes the editor", [this] (const juce::String& name)
          {
              auto editor = std::make_unique<HoldingWindowComponent> (*h.processor);
              editor->setTopLeftPosition (0, 0);
              editor->addToDesktop (0);
              editor->setVisible (true);
              dispatch();
              startTyping (*editor->getEditPage(), name);
              editor.reset();
          } },
        { "the window holding the editor is destroyed", [this] (const juce::String& name)
          {
              auto window = std::make_unique<juce::DocumentWindow> ("Kelvo", juce::Colours::grey, juce::DocumentWindow::closeButton);
              auto* editor = new HoldingWindowComponent (*h.processor);
              window->setContentOwned (editor, true);
              window->setTopLeftPosition (0, 0);
              window->setVisible (true);
              dispatch();
              startTyping (*editor->getEditPage(), name);
              window.reset();
          } },
    };
    int i = 0;
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        const auto typed = "Closing Name " + juce::String (++i);
        c.typeThenClose (typed);
        dispatch();
        h.settle();
        h.tick();
        EXPECT_EQ (currentName(), typed);
    }
}
