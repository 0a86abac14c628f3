#!/usr/bin/python3
"""Writes the panel artwork (panelIcons/*.svg): select-button and toggle image sets, the
section titles and the logo.

Every button image is a key cap: dark when off, lighter with a yellow rim under the mouse,
lit yellow with a dark drawing when pressed or on (the editor's "on" colour). The drawing
shows what the control does: the waveform, the filter slope, the envelope stage, the level.
Words are glyph outlines of the DejaVu Sans Condensed Bold font, so no image depends on the
fonts of the machine that shows it.

Needs python3-fonttools and fonts-dejavu-core. Run from the repository root:
    /usr/bin/python3 tools/panel_icons.py
then re-run CMake so the new files are embedded.
"""

import math
import os
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "panelIcons")

# Colours of the three states: body gradient top and bottom, rim, rim width, drawing.
STATES = {
    "normal": ("#454b55", "#23272e", "#0d0f12", 1.0, "#e9e5d6"),
    "over":   ("#59606c", "#353a43", "#fff12d", 1.6, "#ffffff"),
    "down":   ("#fff66e", "#f2d500", "#6b5c00", 1.0, "#16181c"),
}

_font = TTFont(FONT_FILE)
_glyphs = _font.getGlyphSet()
_cmap = _font.getBestCmap()
_units = _font["head"].unitsPerEm


def text_width(text, size):
    scale = size / _units
    return sum(_glyphs[_cmap[ord(ch)]].width for ch in text) * scale


def text_path(text, x, baseline, size, anchor="middle"):
    """The outline of a line of text as one SVG path 'd', its baseline at y = baseline."""
    scale = size / _units
    if anchor == "middle":
        x -= text_width(text, size) / 2
    elif anchor == "end":
        x -= text_width(text, size)
    pen = SVGPathPen(_glyphs, ntos=lambda v: ("%.2f" % v).rstrip("0").rstrip("."))
    for ch in text:
        name = _cmap[ord(ch)]
        _glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, baseline)))
        x += _glyphs[name].width * scale
    return pen.getCommands()


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def poly(points):
    return " ".join(fmt(x) + "," + fmt(y) for x, y in points)


# ---------------------------------------------------------------------------------------
# Pictograms, drawn in a 24 x 24 box with strokes of width 2.2 in the colour c.

def stroke(d, c, w=2.2):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (d, c, fmt(w)))


def line_of(points, c, w=2.2):
    return stroke("M" + " L".join(fmt(x) + " " + fmt(y) for x, y in points), c, w)


def fill(d, c):
    return '<path d="%s" fill="%s"/>' % (d, c)


def wave(fn, x0, x1, y_mid, amp, steps=48):
    return [(x0 + (x1 - x0) * i / steps, y_mid - amp * fn(i / steps)) for i in range(steps + 1)]


def sine(periods=1.0, phase=0.0):
    return lambda t: math.sin(2 * math.pi * (periods * t + phase))


def arrow_head(x, y, angle, c, size=3.2):
    a = math.radians(angle)
    p1 = (x - size * math.cos(a - 0.5), y - size * math.sin(a - 0.5))
    p2 = (x - size * math.cos(a + 0.5), y - size * math.sin(a + 0.5))
    return fill("M%s %s L%s %s L%s %s Z" % (fmt(x), fmt(y), fmt(p1[0]), fmt(p1[1]), fmt(p2[0]), fmt(p2[1])), c)


def pic_triangle(c):
    return line_of([(2, 12), (6.5, 4), (15.5, 20), (22, 8.5)], c)


def pic_sawtooth(c):
    return line_of([(2, 19), (12, 4), (12, 19), (22, 4), (22, 19)], c)


def pic_square(c):
    return line_of([(2, 18), (2, 6), (12, 6), (12, 18), (22, 18), (22, 6)], c)


def pic_pulse(c):
    return line_of([(2, 18), (5, 18), (5, 6), (9, 6), (9, 18), (17, 18), (17, 6), (21, 6), (21, 18), (22.5, 18)], c)


def pic_pwm(c):
    return (line_of([(2, 20), (6, 20), (6, 9), (12, 9), (12, 20), (22, 20)], c)
            + line_of([(8, 4), (18, 4)], c, 1.6) + arrow_head(20, 4, 0, c) + arrow_head(6, 4, 180, c))


def pic_sub(c):
    # The oscillator's square above, the sub-oscillator an octave down below it.
    return (line_of([(2, 10), (2, 3), (7, 3), (7, 10), (12, 10), (12, 3), (17, 3), (17, 10), (22, 10), (22, 3)], c, 1.3)
            + line_of([(2, 21), (2, 13), (12, 13), (12, 21), (22, 21), (22, 13)], c, 2.4))


def pic_phase_mod(c):
    pts = []
    phase = 0.0
    for i in range(61):
        t = i / 60
        phase += (1.0 + 0.8 * math.sin(2 * math.pi * t)) / 60 * 2.2
        pts.append((2 + 20 * t, 12 - 7 * math.sin(2 * math.pi * phase)))
    return line_of(pts, c)


def pic_noise(c):
    ys = [12, 5, 16, 9, 20, 7, 14, 3, 18, 10, 15, 6, 19, 11, 12]
    return line_of([(2 + 20 * i / (len(ys) - 1), y) for i, y in enumerate(ys)], c, 1.7)


def pic_level(c):
    out = ""
    for i, h in enumerate([5, 9, 13, 17]):
        x = 4 + i * 5.4
        out += fill("M%s %s h3.6 v%s h-3.6 Z" % (fmt(x), fmt(21 - h), fmt(h)), c)
    return out


def pic_pitch(c):
    return (fill("M5.2 19.5 a3.4 2.6 -20 1 0 6.6 -1.6 a3.4 2.6 -20 1 0 -6.6 1.6 Z", c)
            + line_of([(11.2, 18), (11.2, 4), (15, 7.5)], c, 1.9)
            + line_of([(19.5, 6), (19.5, 18)], c, 1.6) + arrow_head(19.5, 3.5, -90, c) + arrow_head(19.5, 20.5, 90, c))


def pic_master(c):
    # A tuning fork: the instrument's reference pitch.
    return (line_of([(8, 3), (8, 12), (9.5, 14.5), (12, 15.5), (14.5, 14.5), (16, 12), (16, 3)], c)
            + line_of([(12, 15.5), (12, 22)], c, 2.6))


def pic_lowpass(c):
    return (line_of([(2, 8), (11, 8)] + [(11 + 9 * t, 8 + 13 * t ** 1.6) for t in (0.15, 0.35, 0.6, 1.0)], c)
            + line_of([(12, 3), (12, 22)], c, 1.0))


def pic_resonance(c):
    pts = [(2, 12), (8, 12), (10.5, 10), (12.5, 4.5), (14, 4), (15.5, 8), (17.5, 16), (21, 22)]
    return line_of(pts, c)


def pic_highpass(c):
    return (line_of([(3, 22)] + [(4 + 9 * t, 22 - 14 * t ** 0.6) for t in (0.25, 0.5, 0.75, 1.0)] + [(22, 8)], c)
            + line_of([(12, 3), (12, 22)], c, 1.0))


def pic_feedback(c):
    pts = [(12 + 7.5 * math.cos(math.radians(a)), 12 + 7.5 * math.sin(math.radians(a))) for a in range(200, 500, 15)]
    end = pts[-1]
    return line_of(pts, c) + arrow_head(end[0] + 1.2, end[1] + 1.6, 120, c, 4.2) + fill(
        "M9.5 12 a2.5 2.5 0 1 0 5 0 a2.5 2.5 0 1 0 -5 0 Z", c)


def pic_sine(c):
    return line_of(wave(sine(1), 2, 22, 12, 7.5), c)


def pic_waves(c):
    return (line_of(wave(sine(1), 1, 11, 8, 4.5, 24), c, 1.8)
            + line_of([(13, 12), (15.5, 4), (18, 12), (20.5, 4), (23, 12)], c, 1.8)
            + line_of([(1, 21), (1, 15), (6, 15), (6, 21), (11, 21), (11, 15)], c, 1.8)
            + line_of([(13, 21), (18, 15), (18, 21), (23, 15)], c, 1.8))


def pic_rate(c):
    return (line_of(wave(sine(2), 2, 22, 14, 6), c)
            + line_of([(6, 3), (18, 3)], c, 1.6) + arrow_head(20, 3, 0, c, 2.8) + arrow_head(4, 3, 180, c, 2.8))


def pic_single_shot(c):
    return (line_of([(1, 18), (5, 18)] + wave(lambda t: math.sin(math.pi * t), 5, 17, 18, 13, 24) + [(23, 18)], c)
            + line_of([(1, 21.5), (23, 21.5)], c, 1.0))


def pic_modulation(c):
    # A carrier whose height is shaped by a slower wave.
    pts = wave(lambda t: math.sin(2 * math.pi * 5 * t) * (0.35 + 0.65 * abs(math.sin(math.pi * t))), 2, 22, 12, 9, 80)
    return line_of(pts, c, 1.7)


def pic_note(c):
    return (fill("M4 19 a3.6 2.7 -20 1 0 7.2 -1.8 a3.6 2.7 -20 1 0 -7.2 1.8 Z", c)
            + fill("M13.5 16.5 a3.6 2.7 -20 1 0 7.2 -1.8 a3.6 2.7 -20 1 0 -7.2 1.8 Z", c)
            + line_of([(10.8, 17.5), (10.8, 4.5), (20.3, 2.5), (20.3, 15)], c, 1.9))


def pic_velocity(c):
    return (line_of([(4, 14), (4, 22), (20, 22), (20, 14)], c)
            + line_of([(12, 2), (12, 10)], c) + arrow_head(12, 13, 90, c, 4)
            + line_of([(6.5, 5), (8.5, 9)], c, 1.4) + line_of([(17.5, 5), (15.5, 9)], c, 1.4))


ENVELOPE = [(1, 21), (5, 21), (9, 3), (14, 11), (18, 11), (23, 21)]
STAGES = {"delay": (0, 1), "attack": (1, 2), "decay": (2, 3), "sustain": (3, 4), "release": (4, 5)}


def pic_envelope(stage):
    def draw(c):
        a, b = STAGES[stage]
        out = stroke("M" + " L".join(fmt(x) + " " + fmt(y) for x, y in ENVELOPE), c, 1.0).replace(
            "/>", ' stroke-opacity="0.55"/>')
        out += line_of(ENVELOPE[a:b + 1], c, 3.2)
        for x, y in (ENVELOPE[a], ENVELOPE[b]):
            out += fill("M%s %s a1.6 1.6 0 1 0 3.2 0 a1.6 1.6 0 1 0 -3.2 0 Z" % (fmt(x - 1.6), fmt(y)), c)
        return out
    return draw


def pic_repeat(c):
    pts = [(12 + 8 * math.cos(math.radians(a)), 12 + 6.5 * math.sin(math.radians(a))) for a in range(-60, 230, 15)]
    return line_of(pts, c) + arrow_head(pts[0][0] + 0.8, pts[0][1] - 1.2, -60, c, 4.2) + line_of(
        [(5, 12), (8, 6), (11, 12)], c, 1.4)


def pic_restart(c):
    return (line_of([(3, 4), (3, 20)], c)
            + line_of([(21, 12), (8, 12)], c) + arrow_head(5.5, 12, 180, c, 4.5)
            + line_of([(14, 20), (21, 5)], c, 1.2))


# ---------------------------------------------------------------------------------------
# Key caps.

def defs(state):
    top, bottom, _, _, _ = STATES[state]
    return ('<defs><linearGradient id="body" gradientUnits="objectBoundingBox" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
            % (top, bottom))


def cap(w, h, state, radius):
    _, _, rim, rim_width, _ = STATES[state]
    inset = rim_width / 2 + 0.5
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" ry="%s" fill="url(#body)" stroke="%s" stroke-width="%s"/>'
            % (fmt(inset), fmt(inset), fmt(w - 2 * inset), fmt(h - 2 * inset), fmt(radius), fmt(radius), rim, fmt(rim_width)))


def shine(w, h, state, radius):
    if state == "down":
        return ""
    return ('<rect x="3" y="2.2" width="%s" height="1" rx="0.5" ry="0.5" fill="#ffffff" fill-opacity="0.16"/>'
            % fmt(w - 6))


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">%s</svg>\n'
            % (fmt(w), fmt(h), fmt(w), fmt(h), body))


def placed(pictogram, colour, x, y, size):
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (fmt(x), fmt(y), fmt(size / 24.0), pictogram(colour))


def square_button(pictogram, state):
    """The cap of an object control. The panel puts these buttons across the line under
    their row, where the next row's title sits; the cap keeps to the top of its picture so
    that the line and the title stay in sight below it."""
    w = h = 40
    colour = STATES[state][4]
    body = defs(state) + cap(w, h, state, 7) + shine(w, h, state, 7) + placed(pictogram, colour, 6, 6, 28)
    # JUCE fits a button's image by what it draws, so the free space below is a clear rect.
    spacer = '<rect x="0" y="0" width="%s" height="%s" fill="#000000" fill-opacity="0"/>' % (w, h + 10)
    return svg(w, h + 10, spacer + body)


def wide_button(pictogram, state, w=100, h=22):
    """A bar-shaped cap with the drawing at its left. The editor writes the control's word
    in the room to the right of the drawing (from x = h + 1 to w - 5) with a real font, so
    that the word reads at every window size; where a small window leaves the word too
    little room beside the drawing, the editor shows the plain cap with the word alone."""
    colour = STATES[state][4]
    body = defs(state) + cap(w, h, state, 5) + shine(w, h, state, 5)
    body += placed(pictogram, colour, 4, 3, h - 6)
    return svg(w, h, body)


def plain_cap(state, w=100, h=22):
    """The bar-shaped cap without a drawing, stretched by the editor to its button."""
    return svg(w, h, defs(state) + cap(w, h, state, 5) + shine(w, h, state, 5))


def preset_button(number, state):
    """The preset number; the editor writes the word above it (from y = 2 to 15)."""
    w, h = 30, 40
    colour = STATES[state][4]
    body = defs(state) + cap(w, h, state, 6) + shine(w, h, state, 6)
    body += fill(text_path(str(number), w / 2, 33, 21), colour)
    return svg(w, h, body)


def title(text):
    size, h = 16.5, 20
    w = math.ceil(text_width(text, size) + 10)
    return svg(w, h, fill(text_path(text, w / 2, 16, size), "#111316"))


def logo():
    w, h = 160, 100
    body = ('<defs><linearGradient id="plate" gradientUnits="objectBoundingBox" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3a3f48"/><stop offset="1" stop-color="#1c1f24"/></linearGradient></defs>')
    body += '<rect x="2" y="14" width="156" height="72" rx="10" ry="10" fill="url(#plate)" stroke="#0b0c0e" stroke-width="1.5"/>'
    body += line_of(wave(sine(1.5), 14, 146, 30, 6, 90), "#fff12d", 2.2)
    body += fill(text_path("KELVO-6", 80, 63, 27), "#f2efe6")
    body += fill(text_path("EDIT", 80, 79, 12.5), "#fff12d")
    return svg(w, h, body)


SQUARE_SETS = {
    "master": pic_master, "level": pic_level, "pitch": pic_pitch, "triangle": pic_triangle,
    "sawtooth": pic_sawtooth, "pwm": pic_pwm, "pulse_level": pic_pulse, "phase_mod": pic_phase_mod,
    "square": pic_square, "sub": pic_sub, "noise": pic_noise, "cutoff": pic_lowpass,
    "resonance": pic_resonance, "highpass": pic_highpass, "feedback": pic_feedback,
}

# The words of these sets are the editor's (PanelArtwork.cpp).
WIDE_SETS = {
    "mod_note": pic_note, "mod_velocity": pic_velocity,
    "mod_m1": pic_modulation, "mod_m2": pic_modulation, "mod_m3": pic_modulation, "mod_m4": pic_modulation,
    "waveform": pic_waves, "lfo_rate": pic_rate,
    "eg_delay": pic_envelope("delay"), "eg_attack": pic_envelope("attack"), "eg_decay": pic_envelope("decay"),
    "eg_sustain": pic_envelope("sustain"), "eg_release": pic_envelope("release"),
}

TOGGLE_SETS = {"single_shot": pic_single_shot, "eg_repeat": pic_repeat, "eg_restart": pic_restart}

TITLES = ["OSC 1", "OSC 2", "OSC 3", "MIXER", "LPF 1", "HPF", "LPF 2", "OUTPUT",
          "MODULATION", "LFO 1-4", "LFO", "ENVELOPE"]


def main():
    files = {}
    for state in STATES:
        for name, pictogram in SQUARE_SETS.items():
            files["%s_%s.svg" % (name, state)] = square_button(pictogram, state)
        for name, pictogram in WIDE_SETS.items():
            files["%s_%s.svg" % (name, state)] = wide_button(pictogram, state)
        for name, pictogram in TOGGLE_SETS.items():
            files["%s_%s.svg" % (name, state)] = wide_button(pictogram, state, 84, 26)
        files["plain_cap_%s.svg" % state] = plain_cap(state)
        for i in range(1, 6):
            files["preset%d_%s.svg" % (i, state)] = preset_button(i, state)
    for i, text in enumerate(TITLES, 1):
        files["section_%02d.svg" % i] = title(text)
    files["logo.svg"] = logo()

    os.makedirs(OUT_DIR, exist_ok=True)
    for name, text in sorted(files.items()):
        with open(os.path.join(OUT_DIR, name), "w", encoding="ascii") as f:
            f.write(text)
    print("wrote %d files to %s" % (len(files), os.path.normpath(OUT_DIR)), file=sys.stderr)


if __name__ == "__main__":
    main()
