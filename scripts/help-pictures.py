#!/usr/bin/env python3
"""Draws the eight help pictures of the dialogs' hover texts.

Each picture is a 190 x 190 technical sketch on a light ground with a Turkish title and, in most, a
line of explanation at the bottom. The script draws each as SVG and turns it into assets/help/<key>.png
with rsvg-convert (Debian package librsvg2-bin). The PNGs are committed and
compiled into the program; run this script again only after changing a drawing:

    scripts/help-pictures.py
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "help")

INK = "#24313d"
STEEL = "#8a96a3"
PART = "#c9d1d9"
PART_EDGE = "#6b7784"
BALL = "#2a7fd4"
RED = "#d9412b"
GREEN = "#2f9e5b"
FONT = "DejaVu Sans"


def text(x, y, s, size=12, weight="normal", fill=INK, anchor="middle"):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}">{s}</text>')


def title(s):
    return text(95, 18, s, size=13, weight="bold")


def caption(*lines):
    return "".join(text(95, 178 - 13 * (len(lines) - 1 - i), s, size=10, fill="#4a5663")
                   for i, s in enumerate(lines))


def line(x1, y1, x2, y2, stroke=INK, width=1.5, dash=None):
    d = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{width}"'
            f' stroke-linecap="round"{d}/>')


def arrow(x1, y1, x2, y2, stroke=RED, width=2.0, dash=None, both=False):
    marker = f' marker-end="url(#head{stroke[1:]})"'
    if both:
        marker += f' marker-start="url(#tail{stroke[1:]})"'
    d = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{width}"{d}'
            f'{marker}/>')


def heads():
    out = []
    for colour in (RED, INK, GREEN, BALL):
        c = colour[1:]
        out.append(f'<marker id="head{c}" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="6" '
                   f'markerHeight="6" orient="auto"><path d="M0,0 L10,5 L0,10 z" fill="{colour}"/></marker>')
        out.append(f'<marker id="tail{c}" viewBox="0 0 10 10" refX="1" refY="5" markerWidth="6" '
                   f'markerHeight="6" orient="auto"><path d="M10,0 L0,5 L10,10 z" fill="{colour}"/></marker>')
    return "<defs>" + "".join(out) + "</defs>"


def probe(x, ball_y, ball_r=6, shank=34, body_w=22, body_h=30):
    """A probe standing upright: the ball's centre at (x, ball_y)."""
    top = ball_y - shank
    return (f'<rect x="{x - body_w / 2}" y="{top - body_h}" width="{body_w}" height="{body_h}" rx="3" '
            f'fill="#5d6b78" stroke="{INK}" stroke-width="1"/>'
            f'<rect x="{x - 2}" y="{top}" width="4" height="{shank - ball_r + 1}" fill="{STEEL}" '
            f'stroke="{INK}" stroke-width="0.6"/>'
            f'<circle cx="{x}" cy="{ball_y}" r="{ball_r}" fill="{BALL}" stroke="#174f86" stroke-width="1"/>')


def block(x, y, w, h):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{PART}" stroke="{PART_EDGE}" '
            f'stroke-width="1.2"/>')


def stepped_part():
    return (f'<path d="M15,146 L15,124 L70,124 L70,106 L175,106 L175,146 z" fill="{PART}" '
            f'stroke="{PART_EDGE}" stroke-width="1.2"/>')


def sphere_on_part(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#dfe6ed" stroke="{PART_EDGE}" stroke-width="1.2"/>'
            f'<path d="M{cx - r * 0.6},{cy - r * 0.2} a{r * 0.6},{r * 0.25} 0 0 0 {r * 1.2},0" fill="none" '
            f'stroke="{PART_EDGE}" stroke-width="0.7"/>')


def picture(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="190" height="190" viewBox="0 0 190 190">'
            + heads()
            + '<rect x="0.5" y="0.5" width="189" height="189" rx="8" fill="#f4f6f8" stroke="#c3ccd5"/>'
            + body + "</svg>\n")


def help_stylus():
    return picture(
        title("Stylus uç yarıçapı")
        + f'<rect x="80" y="28" width="30" height="40" rx="4" fill="#5d6b78" stroke="{INK}"/>'
        + f'<rect x="91" y="68" width="8" height="52" fill="{STEEL}" stroke="{INK}" stroke-width="0.8"/>'
        + f'<circle cx="95" cy="134" r="18" fill="{BALL}" stroke="#174f86" stroke-width="1.2"/>'
        + arrow(95, 134, 113, 134, stroke=RED, width=1.8)
        + text(124, 131, "r", size=14, weight="bold", fill=RED)
        + caption("Prob ucundaki bilyenin", "yarıçapı (r)"))


def help_feed_fast():
    return picture(
        title("Hızlı yaklaşma (F)")
        + stepped_part() + sphere_on_part(125, 94, 12)
        + probe(35, 96, shank=22, body_h=18)
        + arrow(52, 62, 52, 38, stroke=RED) + arrow(60, 32, 105, 32, stroke=RED)
        + arrow(112, 38, 118, 72, stroke=RED)
        + caption("Güvenli Z ve yaklaşma", "noktasına hızlı hareket"))


def help_feed_slow():
    return picture(
        title("Ölçüm ilerlemesi")
        + text(150, 44, "mm/dk", size=11, weight="bold", fill=RED)
        + stepped_part() + sphere_on_part(118, 94, 12)
        + probe(55, 78, shank=24, body_h=20)
        + arrow(62, 80, 104, 90, stroke=RED, dash="4,3")
        + caption("Yaklaşma noktasından", "temasa kadar yavaş")) 


def help_retract():
    return picture(
        title("Geri çekme mesafesi")
        + block(20, 112, 150, 34)
        + probe(95, 80, shank=26, body_h=22)
        + line(70, 112, 120, 112, stroke=GREEN, width=2)
        + line(110, 86, 150, 86, stroke=STEEL, dash="3,3") + line(110, 112, 150, 112, stroke=STEEL, dash="3,3")
        + arrow(140, 110, 140, 88, stroke=RED, width=1.6, both=True)
        + text(160, 104, "R", size=13, weight="bold", fill=RED)
        + caption("Temastan sonra probun", "geri çekildiği mesafe"))


def help_safe_z():
    return picture(
        title("Güvenli Z mesafesi")
        + stepped_part() + sphere_on_part(110, 92, 14)
        + line(15, 62, 175, 62, stroke=GREEN, width=1.6, dash="6,4")
        + text(172, 56, "Güvenli Z", size=10, fill=GREEN, anchor="end")
        + probe(50, 54, ball_r=5, shank=14, body_h=14)
        + arrow(150, 66, 150, 104, stroke=RED, width=1.6, both=True)
        + caption("Her noktadan sonra", "güvenli yüksekliğe çık"))


def help_search_z():
    # Stored without transparency, like the other sketches' ground but as plain RGB.
    return picture(
        title("Z arama mesafesi")
        + stepped_part() + sphere_on_part(95, 92, 14)
        + probe(95, 52, ball_r=5, shank=14, body_h=12)
        + arrow(95, 59, 95, 75, stroke=RED, dash="4,3")
        + line(105, 52, 160, 52, stroke=STEEL, dash="3,3") + line(112, 78, 160, 78, stroke=STEEL, dash="3,3")
        + arrow(150, 54, 150, 76, stroke=RED, width=1.4, both=True)
        + caption("Üst yüzeyi bulma:", "temas beklenen yol"))


def help_tool_h():
    rows = "".join(
        f'<rect x="104" y="{40 + 14 * i}" width="72" height="14" fill="{"#ffe1a8" if n == 30 else "#ffffff"}" '
        f'stroke="#c3ccd5"/>' + text(118, 51 + 14 * i, str(n), size=10, anchor="middle")
        + text(152, 51 + 14 * i, f"{95.5 + 2.25 * i:.2f}", size=10, anchor="middle")
        for i, n in enumerate((28, 29, 30, 31, 32)))
    return picture(
        title("Takım boyu ofseti")
        + probe(50, 120, ball_r=6, shank=40, body_w=24, body_h=36)
        + text(118, 36, "H", size=10, weight="bold") + text(152, 36, "L (mm)", size=10, weight="bold")
        + rows
        + arrow(78, 75, 102, 75, stroke=INK, width=1.2)
        + text(140, 132, "G43 H30", size=14, weight="bold", fill=RED)
        + caption("Probun takım ofset", "tablosundaki numarası"))


def help_sphere_dia():
    return picture(
        title("Küre çapı")
        + f'<rect x="30" y="30" width="26" height="34" rx="3" fill="#5d6b78" stroke="{INK}"/>'
        + f'<path d="M43,64 L43,92 L98,92" fill="none" stroke="{STEEL}" stroke-width="6" stroke-linejoin="round"/>'
        + f'<path d="M43,64 L43,92 L98,92" fill="none" stroke="{INK}" stroke-width="0.8" stroke-opacity="0.5"/>'
        + f'<circle cx="118" cy="92" r="20" fill="{BALL}" stroke="#174f86" stroke-width="1.2"/>'
        + line(98, 122, 98, 132, stroke=STEEL) + line(138, 122, 138, 132, stroke=STEEL)
        + arrow(100, 127, 136, 127, stroke=RED, width=1.6, both=True)
        + text(118, 146, "Ø", size=13, weight="bold", fill=RED)
        + caption("Tanınan kürenin çapı"))


PICTURES = [
    ("help_stylus", help_stylus, True),
    ("help_feed_fast", help_feed_fast, True),
    ("help_feed_slow", help_feed_slow, True),
    ("help_retract", help_retract, True),
    ("help_safe_z", help_safe_z, True),
    ("help_search_z", help_search_z, False),
    ("help_tool_h", help_tool_h, True),
    ("help_sphere_dia", help_sphere_dia, True),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="help-pictures-")
    for key, draw, alpha in PICTURES:
        svg = os.path.join(scratch, key + ".svg")
        png = os.path.join(OUT, key + ".png")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(draw())
        cmd = ["rsvg-convert", "-w", "190", "-h", "190", svg, "-o", png]
        if not alpha:
            cmd[1:1] = ["-b", "#f4f6f8"]
        subprocess.run(cmd, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
