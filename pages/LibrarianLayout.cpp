#include "LibrarianLayout.h"

LibrarianLayout LibrarianLayout::compute (int width, int height, bool patchMode)
{
    using R = juce::Rectangle<int>;

    const int aw = juce::jmax (0, width - 20);
    const int ah = juce::jmax (0, height - 20);
    const int q = aw / 4;
    const int l = (aw - 2 * q) / 2;
    const int rh = juce::jmax (20, ah / 12);
    const int lh = juce::jmax (20, ah / 25);
    const int bh = (int) (rh * 0.8);
    const int t = 2 * q / 3;

    LibrarianLayout r;
    for (int i = 0; i < 3; ++i)
        r.modeButtons[i] = R (10 + i * t, 10, t, bh);

    r.singleButton = R (10, rh + 10, q, bh);
    r.bankButton = R (q + 10, rh + 10, q, bh);
    r.loadButton = R (10, 2 * rh + 10, q, rh);
    r.saveButton = R (q + 10, 2 * rh + 10, q, rh);
    r.nameEditor = R (10, 3 * rh + 10, 2 * q, rh);
    r.factoryBankCombo = R (10, 3 * rh + 10, q, rh);
    r.requestButton = R (10, 4 * rh + 10, q, rh);
    r.sendButton = R (q + 10, 4 * rh + 10, q, rh);
    r.destinationCombo = R (10, 5 * rh + 10, 2 * q, rh);
    r.clearSlotsButton = R (10, 6 * rh + 10, q, rh);
    r.statusLine = R (10, 7 * rh + 10, 2 * q, rh);

    const int listsX = 2 * q + 10;
    // In patch mode a strip of one caption height under the lists holds the copy buttons.
    const int listHeight = juce::jmax (0, patchMode ? ah - 2 * lh : ah - lh);

    r.slotsLabel = R (listsX, 10, l, lh);
    r.loadSaveList = R (listsX, lh + 10, l, listHeight);
    r.presetsLabel = R (listsX + l, 10, l, lh);
    r.presetsList = R (listsX + l, lh + 10, l, listHeight);

    // Right below the lists and inside the bottom margin, so neither covers a list's last
    // row nor runs off the page.
    const int stripY = lh + 10 + listHeight;
    r.copyToPresetsButton = R (listsX, stripY, l, lh);
    r.copyToSlotsButton = R (listsX + l, stripY, l, lh);

    r.listRowHeight = lh;
    return r;
}
