/*
 * Splits a traffic line at its first ": " and, only when the whole line does not fit, tries again
 * with the prefix kept and the status text after it replaced by its short form. Short forms come
 * either from two patterned texts rebuilt around their figures or from a table of exact texts.
 */
#include "TrafficLineText.h"

#include <map>

namespace TrafficLineText
{
juce::String shortForm (const juce::String& statusText)
{
    // The counts tell one damaged answer from another: they stay.
    const juce::String lengthLead ("Incorrect sysex length: "), expectedLead (" Expected: ");
    if (statusText.startsWith (lengthLead) && statusText.contains (expectedLead))
        return "Length " + statusText.fromFirstOccurrenceOf (lengthLead, false, false).upToFirstOccurrenceOf (expectedLead, false, false)
             + ", not " + statusText.fromFirstOccurrenceOf (expectedLead, false, false);

    // A transfer's progress keeps its figures, which are what the line is there to tell.
    const juce::String progressLead ("Received SysEx... ");
    if (statusText.startsWith (progressLead))
        return "SysEx " + statusText.substring (progressLead.length());

    static const std::map<juce::String, juce::String> forms {
        { "No answer from the synthesizer: patch not taken", "No answer: patch not taken" },
        { "No answer from the synthesizer", "No answer came" },
        { "aborted - SysEx not received correctly", "SysEx aborted: damaged" },
        { "Received patch is not a valid patch: not taken", "Invalid patch: not taken" },
        { "Received patch not stored: another preset was chosen meanwhile", "Not stored: preset changed" },
        { "Received patch not taken: too many edits made meanwhile", "Not taken: too many edits" },
        { "No Kelvo device available.", "No Kelvo device" },
    };
    // Exact match only: a text with anything added, even a trailing space, keeps its full form.
    const auto it = forms.find (statusText);
    return it != forms.end() ? it->second : statusText;
}

TextFit::Choice choose (const juce::Font& font, const juce::String& lineText, float width, float height)
{
    const auto whole = TextFit::choose (font, lineText, width, height);
    if (whole.fits)
        return whole;

    // Every line's prefix ends with the text's first ": ".
    const juce::String separator (": ");
    if (! lineText.contains (separator))
        return whole;
    // With the separator kept, "KELVO INPUT: No answer from the synthesizer" splits into "KELVO
    // INPUT: " and "No answer from the synthesizer", then becomes "KELVO INPUT: No answer came".
    const auto prefix = lineText.upToFirstOccurrenceOf (separator, true, false);
    const auto statusText = lineText.fromFirstOccurrenceOf (separator, false, false);
    const auto shortText = shortForm (statusText);
    // Without a short form, a second try would return the same choice that did not fit.
    if (shortText == statusText)
        return whole;
    return TextFit::choose (font, prefix + shortText, width, height);
}
} // namespace TrafficLineText
