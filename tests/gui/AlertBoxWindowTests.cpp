#include "JuceAlertPresenter.h"
#include "TopLevelWindowLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace
{
juce::AlertWindow* modalAlertBox()
{
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    return dynamic_cast<juce::AlertWindow*> (modal);
}

unsigned long windowOf (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle())) : 0;
}

std::string listed (const std::vector<std::string>& geometries)
{
    std::string s;
    for (const auto& g : geometries)
        s += (s.empty() ? "" : ", ") + g;
    return s;
}

bool dispatchUntil (std::function<bool()> done, TopLevelWindowLog& log)
{
    // Generous: the machine may be loaded twice over, or run under the sanitizers.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        log.collect();
        if (done())
            return true;
    }
    return false;
}
} // namespace

// A window manager may answer a window's sizes after the last one was asked for, and shows the
// window at whatever it answered last. A box whose window was sized step by step while it was
// built (text first, then its buttons, then centred) can so be shown half-built. The window the
// box is shown in must have been asked for no size or place but the one it is shown at; the
// toolkit makes every window 1 x 1 at the corner first, which no step of a box is.
TEST (AlertBoxWindow, IsShownInAWindowNeverSizedAtAnEarlierStepOfTheBox)
{
    struct Row
    {
        const char* what;
        std::function<void (JuceAlertPresenter&, std::optional<bool>&)> show;
        int buttons;
    };
    const Row rows[] = {
        { "alert", [] (JuceAlertPresenter& p, std::optional<bool>&) { p.showAlert ("Sorry", "Already busy with another MIDI request"); }, 1 },
        { "question",
          [] (JuceAlertPresenter& p, std::optional<bool>& answer)
          { p.confirm ("A transfer is running. Close anyway? What is not sent yet is lost.", [&answer] (bool ok) { answer = ok; }); },
          2 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Whatever way the row ends, no box is left open for the tests after it.
        struct Dismisser
        {
            ~Dismisser()
            {
                if (auto* left = modalAlertBox())
                    left->exitModalState (0);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            }
        } dismisser;
        TopLevelWindowLog log;
        ASSERT_TRUE (log.isOpen());
        JuceAlertPresenter presenter;
        std::optional<bool> answer;
        row.show (presenter, answer);

        juce::AlertWindow* box = nullptr;
        unsigned long window = 0;
        const bool shown = dispatchUntil ([&]
        {
            box = modalAlertBox();
            window = box != nullptr ? windowOf (*box) : 0;
            return box != nullptr && box->isShowing() && window != 0 && log.wasMapped (window);
        }, log);
        ASSERT_TRUE (shown) << "no box window was mapped; box " << (box != nullptr ? "exists" : "missing") << ", window "
                            << window;
        EXPECT_EQ (box->getNumButtons(), row.buttons);

        const auto bounds = box->getScreenBounds();
        const auto whole = std::to_string (bounds.getWidth()) + "x" + std::to_string (bounds.getHeight()) + "+"
                           + std::to_string (bounds.getX()) + "+" + std::to_string (bounds.getY());
        const auto geometries = log.geometriesUntilMapped (window);
        ASSERT_FALSE (geometries.empty());
        bool onlyWhole = geometries.back() == whole;
        for (size_t i = 1; i < geometries.size(); ++i)
            onlyWhole = onlyWhole && geometries[i] == whole;
        EXPECT_TRUE (onlyWhole) << "the box is " << whole << "; its window was created at " << geometries.front()
                                << " and then had, before it was mapped: " << listed ({ geometries.begin() + 1, geometries.end() });

        box->exitModalState (0);
        const bool gone = dispatchUntil ([&]
        {
            for (const auto& e : log.events())
                if (e.kind == TopLevelWindowLog::Event::destroyed && e.window == window)
                    return modalAlertBox() == nullptr && (row.buttons == 1 || answer.has_value());
            return false;
        }, log);
        EXPECT_TRUE (gone) << "the box's window " << window << " was not destroyed on dismissal";
        if (row.buttons == 2)
        {
            EXPECT_EQ (answer, std::optional<bool> (false));
        }
    }
}
