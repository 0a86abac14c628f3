/*
 * Places the page within a 10-pixel margin on a grid of cells, each a quarter of the inner width
 * and a twelfth of its height: firmware and status on row 0, requests, sends and saves on rows 2
 * and 3, then save status, the info button and the text box.
 */
#include "FirmwarePageLayout.h"

FirmwarePageLayout FirmwarePageLayout::compute (int width, int height)
{
    // Example: 420 by 260 gives w 400, h 240, cw 100, ch 20.
    const int w = juce::jmax (0, width - 20), h = juce::jmax (0, height - 20);
    const int cw = (int) ((float) w * 0.25f);
    const int ch = (int) ((float) h / 12.0f);

    FirmwarePageLayout l;
    l.updateFirmware = { 10, 10, cw, ch };
    l.uploadStatus = { 10 + cw + 10, 10, juce::jmax (0, w - cw - 10), ch };
    l.requestBulk = { 10, 10 + 2 * ch, cw, ch };
    l.requestSetup = { 10 + cw, 10 + 2 * ch, cw, ch };
    l.sendBulk = { 10, 10 + 3 * ch, cw, ch };
    l.sendSetup = { 10 + cw, 10 + 3 * ch, cw, ch };
    l.saveBulk = { 10 + 2 * cw, 10 + 2 * ch, cw, ch };
    l.saveSetup = { 10 + 3 * cw, 10 + 2 * ch, cw, ch };
    l.saveStatus = { 10, 10 + 4 * ch, w, juce::jmin (ch, juce::jmax (0, h - 4 * ch)) };

    // The clamps keep the info button and text box inside short pages; with h 240, a 80 and b 20
    // put getInfo at y 110, c 40 leaves a gap, and the text box runs from y 150 for 100 pixels.
    const int a = juce::jmin (h, 4 * ch);
    const int b = juce::jmin (ch, h - a);
    l.getInfo = { 10, 10 + a + b, cw, ch };

    const int r = h - a - b;
    const int c = juce::jmin (r, 2 * ch);
    l.infoText = { 10, 10 + a + b + c, w, r - c };
    return l;
}
