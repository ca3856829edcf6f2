#!/usr/bin/python3
"""Copy the shipped fonts (and their licences) from Debian packages into
assets/fonts/. Needs fonts-dejavu-core and fonts-dosis installed."""
import os
import shutil

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "fonts")
FILES = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf": "DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf": "DejaVuSans-Bold.ttf",
    "/usr/share/doc/fonts-dejavu-core/copyright": "LICENSE-DejaVu.txt",
    "/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf": "Dosis-ExtraBold.otf",
    "/usr/share/doc/fonts-dosis/copyright": "LICENSE-Dosis-OFL.txt",
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for src, dst in FILES.items():
        if os.path.exists(src):
            shutil.copyfile(src, os.path.join(OUT, dst))
            print(dst)
        else:
            print("missing (install the Debian package):", src)
