#include "CustomLook.h"
#include "JuceAlertPresenter.h"
#include "ModalFileDialogProvider.h"

#include <gtest/gtest.h>

#include <functional>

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

TEST (RealSeams, ConfirmationIsAsynchronousWithOkAndCancel)
{
    JuceAlertPresenter presenter;
    for (const int button : { 1, 0 })
    {
        std::vector<bool> answers;
        presenter.confirm ("Send bulk data", "Replace everything?", [&answers] (bool ok) { answers.push_back (ok); });
        EXPECT_TRUE (answers.empty()); // it returns before anything is answered
        juce::AlertWindow* box = nullptr;
        for (int i = 0; i < 50 && box == nullptr; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            box = findOnDesktop<juce::AlertWindow>();
        }
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Send bulk data");
        EXPECT_EQ (box->getNumButtons(), 2);
        box->exitModalState (button);
        for (int i = 0; i < 50 && answers.empty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (answers, std::vector<bool> { button == 1 });
        for (int i = 0; i < 50 && findOnDesktop<juce::AlertWindow>() != nullptr; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}
