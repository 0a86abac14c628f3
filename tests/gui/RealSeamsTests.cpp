#include "CustomLook.h"
#include "JuceAlertPresenter.h"
#include "ModalFileDialogProvider.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
template <typename Window>
Window* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<Window*> (desktop.getComponent (i)))
            return w;
    return nullptr;
}

// The first component of type T inside c (searching all the way down, or its direct
// children only) that the predicate accepts.
template <typename T>
T* findInside (juce::Component& c, bool deep = true, std::function<bool (T&)> accept = {})
{
    for (auto* child : c.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child); t != nullptr && (! accept || accept (*t)))
            return t;
        if (deep)
            if (auto* t = findInside<T> (*child, true, accept))
                return t;
    }
    return nullptr;
}

// Looks at the desktop from inside a modal loop, then ends it.
struct Inspector final : juce::Timer
{
    std::function<bool()> inspect;
    void timerCallback() override
    {
        if (inspect())
            stopTimer();
    }
};
}

// The real file dialog: modal, 600 x 500, dark grey, the toolkit's own look whatever look the
// editor's pages use.
TEST (RealSeams, FileDialogIsTheSpecifiedModalBox)
{
    CustomLook pageLook (0);
    pageLook.setColour (juce::Label::textColourId, juce::Colours::white); // as on a dark theme

    juce::TemporaryFile temp (".dat");
    FileDialogRequest request;
    request.save = true;
    request.title = "Save bulk data";
    request.instructions = "Please choose the file that you want to save...";
    request.filePattern = "*.dat";
    request.filterDescription = "Kelvo bulk data file";
    request.start = temp.getFile();

    bool seen = false;
    Inspector inspector;
    inspector.inspect = [&]
    {
        auto* box = findOnDesktop<juce::FileChooserDialogBox>();
        if (box == nullptr)
            return false;
        seen = true;
        EXPECT_TRUE (box->isCurrentlyModal());
        EXPECT_EQ (box->getWidth(), 600);
        EXPECT_EQ (box->getHeight(), 500);
        EXPECT_EQ (box->getName(), "Save bulk data");
        EXPECT_EQ (box->getBackgroundColour().getARGB(), 0xFF555555u);
        EXPECT_EQ (&box->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
        box->exitModalState (0);
        return true;
    };
    inspector.startTimer (50);

    ModalFileDialogProvider provider;
    EXPECT_FALSE (provider.chooseFile (request).has_value()); // dismissed: nothing chosen
    EXPECT_TRUE (seen);
    EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
}

// A user highlights one file in the list, then types another file's path into the file box
// and clicks Open without pressing Return: the typed file is the one opened. The dialog opens
// in the given folder with the proposed name in its box.
TEST (RealSeams, FileDialogOpensWhatWasTypedNotWhatIsHighlighted)
{
    TempFolder t;
    const auto highlighted = t.file ("highlighted.patch", 4096);
    const auto typed = t.dir.getChildFile ("sub").getChildFile ("typed.patch");
    typed.getParentDirectory().createDirectory();
    typed.replaceWithText ("x");

    FileDialogRequest request;
    request.save = false;
    request.title = "Load patch";
    request.filePattern = "*.patch";
    request.filterDescription = "Patch file";
    request.start = t.dir;
    request.proposedName = "Slot 3.patch";

    int step = 0;
    Inspector inspector;
    inspector.inspect = [&]
    {
        auto* box = findOnDesktop<juce::FileChooserDialogBox>();
        auto* browser = box != nullptr ? findInside<juce::FileBrowserComponent> (*box) : nullptr;
        auto* nameBox = browser != nullptr ? findInside<juce::TextEditor> (*browser, false) : nullptr;
        auto* openButton = box != nullptr ? findInside<juce::TextButton> (*box, true, [] (auto& b) { return b.getButtonText() == "Open"; }) : nullptr;
        if (nameBox == nullptr || openButton == nullptr)
            return false;

        if (step == 0)
        {
            EXPECT_EQ (browser->getRoot(), t.dir);
            EXPECT_EQ (nameBox->getText(), "Slot 3.patch");
            if (auto* list = findInside<juce::FileListComponent> (*browser))
                list->setSelectedFile (highlighted);
            step = 1;
            return false;
        }
        if (step == 1)
        {
            // The folder is read on a thread: wait until the list shows the file highlighted.
            if (browser->getHighlightedFile() != highlighted)
                return false;
            EXPECT_EQ (nameBox->getText(), "highlighted.patch");
            nameBox->grabKeyboardFocus();
            nameBox->setText (typed.getFullPathName(), true);
            step = 2;
            return false;
        }
        // A click on Open takes the focus from the file box first, as a mouse click does.
        const bool boxHadFocus = nameBox->hasKeyboardFocus (false);
        openButton->grabKeyboardFocus();
        if ((! boxHadFocus || nameBox->hasKeyboardFocus (false)) && nameBox->onFocusLost != nullptr)
            nameBox->onFocusLost(); // this display gives no focus: do what losing it does
        openButton->triggerClick();
        return true;
    };
    inspector.startTimer (50);

    ModalFileDialogProvider provider;
    const auto chosen = provider.chooseFile (request);
    ASSERT_TRUE (chosen.has_value());
    EXPECT_EQ (*chosen, typed);
}

TEST (RealSeams, AlertIsAsynchronousWithWarningIconAndOneOkButton)
{
    JuceAlertPresenter presenter;
    presenter.showAlert ("Sorry", "Already busy with another MIDI request");
    // It returns at once; the window comes up from the message loop.
    juce::AlertWindow* alert = nullptr;
    for (int i = 0; i < 50 && alert == nullptr; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        alert = findOnDesktop<juce::AlertWindow>();
    }
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Sorry");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alert->getNumButtons(), 1);
    EXPECT_EQ (&alert->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    alert->exitModalState (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (findOnDesktop<juce::AlertWindow>(), nullptr);
}

TEST (RealSeams, ConfirmAsksOkOrCancelAndAnswersLater)
{
    for (const bool ok : { true, false })
    {
        JuceAlertPresenter presenter;
        std::optional<bool> answer;
        presenter.confirm ("Clear all 50 patch slots? What they hold is lost.", [&answer] (bool b) { answer = b; });
        EXPECT_FALSE (answer.has_value()); // it returns at once

        juce::AlertWindow* alert = nullptr;
        for (int i = 0; i < 50 && alert == nullptr; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            alert = findOnDesktop<juce::AlertWindow>();
        }
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getNumButtons(), 2);
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ (alert->getName(), "Please confirm");
        alert->exitModalState (ok ? 1 : 0);
        for (int i = 0; i < 50 && ! answer.has_value(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (*answer, ok);
    }
}
