#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws the window icon in the sizes of the hicolor icon theme into icons/hicolor/.

Run by hand after changing the drawing in ui/resources/draw_pictures.py; the outputs are
committed. Needs python3-pil.
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "ui" / "resources"))
from draw_pictures import draw_icon  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)

if __name__ == "__main__":
    for px in SIZES:
        folder = HERE / "icons" / "hicolor" / f"{px}x{px}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        draw_icon(px).save(folder / "velista.png", "PNG", optimize=True)
