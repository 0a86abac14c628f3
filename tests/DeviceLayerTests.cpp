/*
 * Exercises the MIDI device layer through the LinkTest fixture, whose fake backend and manual
 * clock stand in for the system's ports. The pure functions come first: the name filter and the
 * choice of an auto-connect row. Then a TestLink is driven by calling updateDeviceList,
 * autoConnect, click and openDevice. Between calls the backend adds, removes, reorders or refuses
 * devices, and the test checks which rows are open and selected, the open counts in the backend
 * and the status lines. The later tests cover the incoming message FIFO, the length limit and
 * one-time display of status texts, and how list rows are painted.
 */
#include "DeviceNameFilter.h"
#include "LinkTestFixture.h"
#include "MIDIDeviceListBox.h"

namespace
{
using DeviceLayerTest = LinkTest;

// The cases pin down the word rule. "Kelvo" must match in case and must not be joined to a letter
// or digit on either side. A hyphen, space, underscore or the end of the name all count as a
// break, so "USB Kelvo_6" passes while "Kelvo6" and "MyKelvo" fail.
TEST (DeviceNameFilter, KelvoMustBeAWholeCaseSensitiveWord)
{
    const struct
    {
        const char* name;
        bool shown;
    } cases[] = {
        { "Kelvo-6 MIDI 1", true }, { "2- Kelvo", true },  { "Kelvo", true },
        { "USB Kelvo_6", true },    { "MyKelvo", false },  { "kelvo-6", false },
        { "Kelvo6", false },        { "KELVO-6", false },  { "Midi Through Port-0", false },
    };
    // Each failure is labelled with the name that was tested.
    for (const auto& c : cases)
        EXPECT_EQ (isKelvoDeviceName (c.name), c.shown) << c.name;

    // With the filter on, only matching names are kept, in their system order. With the filter
    // off, the list comes back unchanged.
    const juce::StringArray system { "MyKelvo", "Kelvo-6 MIDI 1", "Midi Through", "2- Kelvo" };
    EXPECT_EQ (filterDeviceNames (system, true), juce::StringArray ({ "Kelvo-6 MIDI 1", "2- Kelvo" }));
    EXPECT_EQ (filterDeviceNames (system, false), system);

    // Auto-connect asks more than the filter does. "2- Kelvo" passes the filter at row 0, yet row
    // 1 is chosen. The result is the lowest matching row, not the lowest-numbered name, since
    // "MIDI 1" sits at row 2.
    EXPECT_EQ (findAutoConnectRow ({ "2- Kelvo", "Kelvo-6 MIDI 2", "Kelvo-6 MIDI 1" }), 1);
    // If no row qualifies the result is -1; passing the filter alone, as "2- Kelvo" does, is not
    // enough.
    EXPECT_EQ (findAutoConnectRow ({ "2- Kelvo", "kelvo-6" }), -1);
}

TEST_F (DeviceLayerTest, ListsFollowTheFilterInSystemOrder)
{
    for (auto* n : { "MyKelvo", "Kelvo-6 MIDI 1", "Midi Through", "2- Kelvo" })
        backend.addOutput (n);
    TestLink link (backend, clock);

    // The filter is on by default, so two of the four system names are listed.
    link.updateDeviceList (false);
    EXPECT_EQ (link.listedNames (false), names ({ "Kelvo-6 MIDI 1", "2- Kelvo" }));
    EXPECT_EQ (link.getOutputListBox()->getNumRows(), 2);

    // The first argument switches the name filter; with it off, the list equals the backend's
    // names in their order.
    link.setDeviceSettings (false, false);
    link.updateDeviceList (false);
    EXPECT_EQ (link.listedNames (false), backend.getOutputNames());
}

TEST_F (DeviceLayerTest, AutoConnectOpensTheLowestMatchingRowOncePerDirection)
{
    for (auto* n : { "2- Kelvo", "Kelvo-6 MIDI 2", "Kelvo-6 MIDI 1" })
    {
        backend.addInput (n);
        backend.addOutput (n);
    }
    TestLink link (backend, clock);

    // With auto-connect off, the call only rescans: all three outputs are listed and nothing is
    // opened.
    link.autoConnect(); // off: lists only
    EXPECT_FALSE (link.outputOpened);
    EXPECT_EQ (link.getNumOutputs(), 3);

    // The user's own choice is replaced by auto-connect's.
    link.click (false, 0);
    ASSERT_TRUE (link.isOpen (false, 0));

    // The second argument turns auto-connect on.
    link.setDeviceSettings (true, true);
    link.autoConnect();
    for (bool isInput : { true, false })
    {
        EXPECT_FALSE (link.isOpen (isInput, 0));
        EXPECT_TRUE (link.isOpen (isInput, 1));
        EXPECT_FALSE (link.isOpen (isInput, 2));
    }
    // The user's earlier choice, row 0, was closed in the backend, not just deselected.
    EXPECT_EQ (backend.getNumOpenOutputs ("2- Kelvo"), 0);
    EXPECT_EQ (backend.getNumStartedInputs ("Kelvo-6 MIDI 2"), 1);
    EXPECT_EQ (link.getStatusText (1), "Opened device.");
    EXPECT_TRUE (link.outputOpened);

    // Closed by the user: it stays closed however often the rescan runs.
    link.click (false, 1);
    EXPECT_EQ (link.getStatusText (1), "Closing device.");
    EXPECT_FALSE (link.outputOpened);
    // Calling it twice shows the manual close is remembered across rescans, not just skipped once.
    link.autoConnect();
    link.autoConnect();
    EXPECT_FALSE (link.isOpen (false, 1));
    EXPECT_TRUE (link.isOpen (true, 1));

    // Off and on again: one more connection per direction.
    link.setDeviceSettings (true, false);
    link.setDeviceSettings (true, true);
    link.autoConnect();
    EXPECT_TRUE (link.isOpen (false, 1));
    EXPECT_TRUE (link.isOpen (true, 1));
    // The input that stayed open is not opened a second time; it still has exactly one open
    // handle.
    EXPECT_EQ (backend.getNumOpenInputs ("Kelvo-6 MIDI 2"), 1);
}

// A direction with no qualifying name is left unmarked, so a later rescan that finds one still
// connects it, here at row 1.
TEST_F (DeviceLayerTest, AutoConnectRetriesADirectionWithoutMatchingName)
{
    backend.addOutput ("2- Kelvo");
    TestLink link (backend, clock);
    link.setDeviceSettings (true, true);

    link.autoConnect();
    EXPECT_FALSE (link.outputAutoConnected);
    backend.addOutput ("Kelvo-6 MIDI 1");
    link.autoConnect();
    EXPECT_TRUE (link.outputAutoConnected);
    EXPECT_TRUE (link.isOpen (false, 1));
}

// Row 1 is open in both directions, and the markers show whether a status line is rewritten.
TEST_F (DeviceLayerTest, UnpluggingOpenAndUnopenedDevices)
{
    for (auto* n : { "Kelvo-6 A", "Kelvo-6 B", "Kelvo-6 C" })
    {
        backend.addInput (n);
        backend.addOutput (n);
    }
    TestLink link (backend, clock);
    link.updateDeviceList (true);
    link.updateDeviceList (false);
    link.click (false, 1);
    link.click (true, 1);
    link.setStatusText ("marker 0", 0);
    link.setStatusText ("marker 1", 1);

    // A listed device that is not open goes without a word.
    backend.removeOutput ("Kelvo-6 C");
    backend.removeInput ("Kelvo-6 A");
    link.autoConnect();
    EXPECT_EQ (link.listedNames (false), names ({ "Kelvo-6 A", "Kelvo-6 B" }));
    EXPECT_EQ (link.listedNames (true), names ({ "Kelvo-6 B", "Kelvo-6 C" }));
    EXPECT_EQ (link.getStatusText (0), "marker 0");
    EXPECT_EQ (link.getStatusText (1), "marker 1");
    // The input "Kelvo-6 B" moved from row 1 to row 0 when "A" left. Its open state and its
    // selection follow it, and row 1 is no longer selected.
    EXPECT_TRUE (link.isOpen (true, 0)) << "the open input moved up a row and stays open";
    EXPECT_TRUE (link.getInputListBox()->isRowSelected (0));
    EXPECT_FALSE (link.getInputListBox()->isRowSelected (1));

    // The open ones are closed with their direction's text.
    backend.removeOutput ("Kelvo-6 B");
    backend.removeInput ("Kelvo-6 B");
    link.autoConnect();
    EXPECT_EQ (link.listedNames (false), names ({ "Kelvo-6 A" }));
    EXPECT_EQ (link.getStatusText (1), "Closing device.");
    EXPECT_EQ (link.getStatusText (0), "Closing device");
    EXPECT_FALSE (link.outputOpened);
    EXPECT_EQ (backend.getNumOpenOutputs ("Kelvo-6 B"), 0);
    EXPECT_EQ (link.getOutputListBox()->getNumSelectedRows(), 0);
    EXPECT_TRUE (link.getOutputListBox()->getPreviousSelection().isEmpty());
}

// The open output is matched by device after a reorder, not by row. The same output object moves
// to row 0 with its selection, and no open or close happens, so the status marker stays.
TEST_F (DeviceLayerTest, ReorderedDevicesStayOpenAndSelectedAtTheirNewRows)
{
    for (auto* n : { "Kelvo-6 A", "Kelvo-6 B", "Kelvo-6 C" })
        backend.addOutput (n);
    TestLink link (backend, clock);
    link.updateDeviceList (false);
    link.click (false, 1);
    const auto* openOutput = link.getDeviceEntry (1, false)->output.get();
    link.setStatusText ("marker", 1);

    backend.setOutputOrder ({ "Kelvo-6 B", "Kelvo-6 C", "Kelvo-6 A" });
    link.updateDeviceList (false);

    EXPECT_EQ (link.listedNames (false), names ({ "Kelvo-6 B", "Kelvo-6 C", "Kelvo-6 A" }));
    EXPECT_EQ (link.getDeviceEntry (0, false)->output.get(), openOutput);
    auto* box = link.getOutputListBox();
    EXPECT_EQ (box->getNumSelectedRows(), 1);
    EXPECT_TRUE (box->isRowSelected (0));
    EXPECT_TRUE (box->getPreviousSelection().contains (0));
    EXPECT_EQ (link.getStatusText (1), "marker") << "nothing was opened or closed";
    EXPECT_EQ (backend.getNumOpenOutputs ("Kelvo-6 B"), 1);
    EXPECT_TRUE (link.outputOpened);

    // And clicking the row at its new place closes it.
    link.click (false, 0);
    EXPECT_EQ (backend.getNumOpenOutputs ("Kelvo-6 B"), 0);
}

// outputOpened stays true while any output row is open and goes false only when the last one
// closes.
TEST_F (DeviceLayerTest, OutputOpenedMeansAtLeastOneOutputIsOpen)
{
    for (auto* n : { "Kelvo-6 A", "Kelvo-6 B" })
        backend.addOutput (n);
    TestLink link (backend, clock);
    link.updateDeviceList (false);

    link.click (false, 0);
    link.click (false, 1);
    EXPECT_TRUE (link.isOpen (false, 0));
    EXPECT_TRUE (link.isOpen (false, 1));

    link.click (false, 0);
    EXPECT_FALSE (link.isOpen (false, 0));
    EXPECT_TRUE (link.outputOpened) << "the other output is still open";

    link.click (false, 1);
    EXPECT_FALSE (link.outputOpened);
}

TEST_F (DeviceLayerTest, ADeviceThatRefusesToOpenStaysSelectedUntilDeselected)
{
    backend.addOutput ("Kelvo-6 A");
    backend.setOpenRefused ("Kelvo-6 A", true);
    TestLink link (backend, clock);
    link.updateDeviceList (false);

    link.click (false, 0);
    EXPECT_FALSE (link.isOpen (false, 0));
    EXPECT_FALSE (link.outputOpened);
    EXPECT_EQ (link.getStatusText (1), " ");
    EXPECT_TRUE (link.getOutputListBox()->isRowSelected (0));

    // A rescan that finds the same names touches nothing, not even this selection.
    link.updateDeviceList (false);
    EXPECT_TRUE (link.getOutputListBox()->isRowSelected (0));

    // Clicking the selected but unopened row again gives this status text.
    link.click (false, 0);
    EXPECT_EQ (link.getStatusText (1), "Device removed from system.");

    // Opening a row that vanished from the system in the meantime opens nothing.
    backend.setOpenRefused ("Kelvo-6 A", false);
    backend.removeOutput ("Kelvo-6 A");
    // Opening by row index checks the current system list first, so a vanished device is not
    // opened.
    link.openDevice (false, 0);
    EXPECT_FALSE (link.isOpen (false, 0));
}

// Messages from an open input go into midiFromSynthFifo as whole messages. A message that does not
// fit is dropped entirely, not cut.
TEST_F (DeviceLayerTest, IncomingMessagesGoWholeIntoTheFifoOrNotAtAll)
{
    backend.addInput ("Kelvo-6 A");
    TestLink link (backend, clock);
    link.updateDeviceList (true);
    link.click (true, 0);

    ASSERT_TRUE (backend.sendToInput ("Kelvo-6 A", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    std::vector<uint8_t> big (16383, 0x11);
    big.front() = 0xF0;
    big.back() = 0xF7;
    backend.sendToInput ("Kelvo-6 A", juce::MidiMessage (big.data(), (int) big.size()));
    // The 16383-byte SysEx fits an empty FIFO but not beside the 3 note-on bytes already held, so
    // only those 3 remain.
    EXPECT_EQ (link.midiFromSynthFifo.getNumReady(), 3) << "the SysEx did not fit and is dropped whole";

    uint8_t out[3];
    link.midiFromSynthFifo.read (out, 3);
    big.resize (16383);
    backend.sendToInput ("Kelvo-6 A", juce::MidiMessage (big.data(), (int) big.size()));
    // Once the 3 bytes are read, the same SysEx fits and all 16383 bytes are ready.
    EXPECT_EQ (link.midiFromSynthFifo.getNumReady(), 16383);

    // Closed: nothing more arrives.
    std::vector<uint8_t> drain (16384);
    link.midiFromSynthFifo.read (drain.data(), 16384);
    // A click on the open input row closes it; the backend then reports the send as undelivered
    // and the FIFO stays empty.
    link.click (true, 0);
    EXPECT_FALSE (backend.sendToInput ("Kelvo-6 A", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    EXPECT_FALSE (link.midiFromSynthFifo.hasData());
}

// All four status lines start as " " and each counts as not yet shown once. A text of 63
// characters is stored and handed out exactly once. A text of 64 characters is ignored: the old
// text stays, and the line is not marked unshown again.
TEST_F (DeviceLayerTest, StatusLinesKeepTextsUnder64Characters)
{
    TestLink link (backend, clock);
    juce::String text;
    for (int line = 0; line < 4; ++line)
    {
        EXPECT_EQ (link.getStatusText (line), " ");
        EXPECT_TRUE (link.takeUnshownStatusText (line, text));
    }

    const juce::String longest = juce::String::repeatedString ("x", 63);
    link.setStatusText (longest, 1);
    EXPECT_TRUE (link.takeUnshownStatusText (1, text));
    EXPECT_EQ (text, longest);
    EXPECT_FALSE (link.takeUnshownStatusText (1, text)) << "shown once";

    link.setStatusText (longest + "y", 1);
    EXPECT_EQ (link.getStatusText (1), longest);
    EXPECT_FALSE (link.takeUnshownStatusText (1, text));
}

TEST_F (DeviceLayerTest, SelectedRowsAreBlackOnYellow)
{
    backend.addOutput ("Kelvo-6 MIDI 1");
    TestLink link (backend, clock);
    link.updateDeviceList (false);
    auto* box = link.getOutputListBox();
    // Red text is set so unselected rows can be told apart from the black used on selected ones.
    box->setColour (juce::ListBox::textColourId, juce::Colours::red);

    // Antialiased text: count the pixels that lean clearly towards the text colour.
    auto countTextPixels = [] (const juce::Image& image, bool black, int x0)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += black ? (c.getBrightness() < 0.3f ? 1 : 0)
                           : (c.getAlpha() > 128 && c.getRed() > 128 && c.getGreen() < 64 ? 1 : 0);
            }
        return n;
    };

    // A selected row must show black text on the yellow 0xFFFFF12D, which reaches the far right
    // pixel. An unselected row must show red text on a transparent background. In both cases row
    // 1, which has no entry, draws no text.
    for (bool selected : { true, false })
    {
        juce::Image image (juce::Image::ARGB, 200, 22, true), beyond (juce::Image::ARGB, 200, 22, true);
        {
            juce::Graphics g (image);
            box->paintListBoxItem (0, g, 200, 22, selected);
            juce::Graphics gb (beyond);
            box->paintListBoxItem (1, gb, 200, 22, selected);
        }
        EXPECT_EQ (countTextPixels (beyond, selected, 0), 0) << "a row beyond the list has no name";
        EXPECT_GT (countTextPixels (image, selected, 0), 20) << selected;
        // Equal counts from column 0 and column 5 mean no text pixel lies in columns 0 to 4.
        EXPECT_EQ (countTextPixels (image, selected, 0), countTextPixels (image, selected, 5)) << "text starts at x 5";
        if (selected)
            EXPECT_EQ (image.getPixelAt (199, 0), juce::Colour (0xFFFFF12D));
        else
            EXPECT_EQ (image.getPixelAt (199, 0).getAlpha(), 0);
    }
}
} // namespace
