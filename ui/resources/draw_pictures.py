#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws the two button pictures and the window icon into this folder.

Run by hand after changing a drawing; the outputs are committed. Needs python3-pil.
Each picture is drawn four times larger and scaled down, which smooths its edges.
"""

from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter

HERE = Path(__file__).resolve().parent
SCALE = 4
# Qt's default window colour, so the pictures sit on the button face without a visible tile.
BACKGROUND = (239, 239, 239)


def finish(big, size):
    return big.resize((size, size), Image.LANCZOS)


def save_jpeg(image, name):
    # Baseline, three 8-bit components, JFIF 1.01 with a density of 96 dpi.
    image.convert("RGB").save(HERE / name, "JPEG", quality=92, dpi=(96, 96),
                              progressive=False, optimize=False, subsampling=0)


def vertical_gradient(size, top, bottom):
    w, h = size
    gradient = Image.new("RGB", size)
    draw = ImageDraw.Draw(gradient)
    for y in range(h):
        t = y / max(1, h - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (w, y)], fill=colour)
    return gradient


def draw_load(size=50):
    """A green arrow pointing down onto a stack of light-blue sheets."""
    s = size * SCALE
    img = Image.new("RGB", (s, s), BACKGROUND)
    d = ImageDraw.Draw(img)
    u = s / 50  # one unit of the 50-pixel design

    sheet_fill = (173, 216, 246)
    sheet_edge = (70, 120, 170)
    # Three sheets, back to front, each a skewed quadrilateral lying flat.
    for i, dy in enumerate((0, -4, -8)):
        y = 44 + dy
        pts = [(6 * u, y * u), (38 * u, y * u), (45 * u, (y - 6) * u), (13 * u, (y - 6) * u)]
        fill = tuple(min(255, c + 12 * i) for c in sheet_fill)
        d.polygon(pts, fill=fill, outline=sheet_edge)
        d.line(pts + [pts[0]], fill=sheet_edge, width=round(1.2 * u))

    arrow_fill = (46, 160, 48)
    arrow_edge = (20, 95, 25)
    arrow = [(19 * u, 3 * u), (31 * u, 3 * u), (31 * u, 17 * u), (38 * u, 17 * u),
             (25 * u, 32 * u), (12 * u, 17 * u), (19 * u, 17 * u)]
    d.polygon(arrow, fill=arrow_fill)
    d.line(arrow + [arrow[0]], fill=arrow_edge, width=round(1.4 * u), joint="curve")
    # A lighter stripe down the shaft gives the arrow some depth.
    d.polygon([(21 * u, 5 * u), (24 * u, 5 * u), (24 * u, 19 * u), (21 * u, 19 * u)],
              fill=(120, 205, 110))
    return finish(img, size)


def draw_check(size=128):
    """A black check mark on a glossy blue square."""
    s = size * SCALE
    img = Image.new("RGB", (s, s), BACKGROUND)
    u = s / 128
    margin = round(6 * u)
    radius = round(18 * u)
    box = (margin, margin, s - margin, s - margin)

    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    blue = vertical_gradient((s, s), (70, 140, 230), (10, 50, 150))
    img.paste(blue, (0, 0), mask)

    # Gloss: a soft white sheen over the upper half, kept inside the square.
    sheen = Image.new("L", (s, s), 0)
    ImageDraw.Draw(sheen).ellipse((margin - 30 * u, margin - 70 * u, s - margin + 30 * u,
                                   s * 0.52), fill=110)
    sheen = sheen.filter(ImageFilter.GaussianBlur(4 * u))
    sheen = Image.composite(sheen, Image.new("L", (s, s), 0), mask)
    img.paste(Image.new("RGB", (s, s), (255, 255, 255)), (0, 0), sheen)

    d = ImageDraw.Draw(img)
    d.rounded_rectangle(box, radius=radius, outline=(5, 30, 100), width=round(2 * u))
    check = [(30 * u, 66 * u), (54 * u, 92 * u), (100 * u, 36 * u)]
    d.line(check, fill=(0, 0, 0), width=round(16 * u), joint="curve")
    for x, y in (check[0], check[-1]):
        r = 8 * u
        d.ellipse((x - r, y - r, x + r, y + r), fill=(0, 0, 0))
    return finish(img, size)


def draw_icon(size):
    """The window icon: the check picture on a transparent ground."""
    s = size * SCALE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    u = s / 64
    box = (2 * u, 2 * u, s - 2 * u, s - 2 * u)
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=10 * u, fill=255)
    blue = vertical_gradient((s, s), (70, 140, 230), (10, 50, 150)).convert("RGBA")
    img.paste(blue, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(box, radius=10 * u, outline=(5, 30, 100, 255), width=round(1.5 * u))
    check = [(15 * u, 33 * u), (27 * u, 46 * u), (50 * u, 18 * u)]
    d.line(check, fill=(255, 255, 255, 255), width=round(8 * u), joint="curve")
    return img.resize((size, size), Image.LANCZOS)


if __name__ == "__main__":
    save_jpeg(draw_load(), "load_data.jpg")
    save_jpeg(draw_check(), "do_check.jpg")
    for px in (32, 64):
        draw_icon(px).save(HERE / f"velista_{px}.png", "PNG")
