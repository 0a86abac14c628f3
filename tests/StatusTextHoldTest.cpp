#include "StatusTextHold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A failure on a traffic line is kept there until the user's next request or send and for at
// least five seconds, whichever ends later; only a new failure, or the outcome of a later
// request, replaces it sooner.
TEST (StatusTextHold, AFailureStaysUntilTheUsersNextActionAndAtLeastFiveSeconds)
{
    // t: ms after the start; hold: a failure shown on `line`; act: the user's request or send;
    // check: whether a routine text on `line` is kept off at t.
    struct Step { enum Kind { hold, act, release, check } kind; uint32_t t; int line = 0; bool kept = false; };
    using S = Step;
    struct Case { const char* what; std::vector<Step> steps; };
    const Case cases[] = {
        { "nothing held", { { S::check, 0, 0, false }, { S::act, 10 }, { S::check, 20, 0, false } } },
        { "no action: kept long after five seconds",
          { { S::hold, 100 }, { S::check, 100, 0, true }, { S::check, 5100, 0, true }, { S::check, 60000, 0, true } } },
        { "an action after five seconds ends it at once",
          { { S::hold, 100 }, { S::check, 7000, 0, true }, { S::act, 7000 }, { S::check, 7000, 0, false } } },
        { "an action within five seconds: kept until the five seconds are over",
          { { S::hold, 100 }, { S::act, 1000 }, { S::check, 5099, 0, true }, { S::check, 5100, 0, false } } },
        { "the action that led to the failure came before it and does not count",
          { { S::act, 50 }, { S::hold, 100 }, { S::check, 9000, 0, true } } },
        { "only the failure's own line is held",
          { { S::hold, 100, 0 }, { S::check, 200, 1, false }, { S::check, 200, 0, true } } },
        { "a new failure holds afresh and wants a new action",
          { { S::hold, 100 }, { S::act, 200 }, { S::hold, 4000 }, { S::check, 5200, 0, true }, { S::check, 20000, 0, true },
            { S::act, 20000 }, { S::check, 20000, 0, false } } },
        { "the outcome of a later request ends it at once, with no action since",
          { { S::hold, 100, 0 }, { S::release, 200, 1 }, { S::check, 300, 0, true }, { S::release, 300, 0 },
            { S::check, 300, 0, false }, { S::check, 60000, 0, false } } },
        { "across the counter's wrap",
          { { S::hold, 0xFFFFF000u }, { S::act, 0xFFFFF100u }, { S::check, 0x00000387u, 0, true }, { S::check, 0x00000388u, 0, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StatusTextHold hold;
        for (const auto& step : c.steps)
        {
            switch (step.kind)
            {
                case Step::hold: hold.hold (step.line, step.t); break;
                case Step::act: hold.userActed(); break;
                case Step::release: hold.release (step.line); break;
                case Step::check:
                    EXPECT_EQ (hold.keeps (step.line, step.t), step.kept) << "at " << step.t << " on line " << step.line;
                    break;
            }
        }
    }
}
