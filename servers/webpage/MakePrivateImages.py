#!/usr/bin/env python3
# Writes PrivateImages.cpp: python3 MakePrivateImages.py PrivateImages.cpp
import sys
# Small GIFs for the page server's buttons: a coloured button with a light
# border; the disabled forms are grey.
def lzw(indices, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out_bits = []
    code_size = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    def emit(code):
        for i in range(code_size):
            out_bits.append((code >> i) & 1)
    emit(clear)
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        if next_code < 4096:
            table[wk] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        w = (k,)
    if w:
        emit(table[w])
    emit(end)
    data = bytearray()
    for i in range(0, len(out_bits), 8):
        byte = 0
        for j, b in enumerate(out_bits[i:i+8]):
            byte |= b << j
        data.append(byte)
    return bytes(data)

def gif(width, height, colour, mark):
    palette = [colour, (255, 255, 255), (40, 40, 40), (200, 200, 200)]
    pixels = []
    for y in range(height):
        for x in range(width):
            if x == 0 or y == 0 or x == width - 1 or y == height - 1:
                pixels.append(1)
            elif mark(x, y):
                pixels.append(2)
            else:
                pixels.append(0)
    out = bytearray(b"GIF89a")
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little")
    out += bytes([0xF1, 0, 0])  # global table of 4 colours
    for c in palette:
        out += bytes(c)
    out += b","
    out += (0).to_bytes(2, "little") * 2 + width.to_bytes(2, "little") + height.to_bytes(2, "little") + b"\x00"
    out += bytes([2])
    data = lzw(pixels, 2)
    for i in range(0, len(data), 255):
        block = data[i:i+255]
        out += bytes([len(block)]) + block
    out += b"\x00;"
    return bytes(out)

grey = (150, 150, 150)
images = {
    "kShowOriginal": ((60, 120, 200), lambda x, y: 6 <= x <= 9),
    "kTranslatePage": ((200, 90, 40), lambda x, y: 6 <= y <= 9),
    "kTranslateEandJPage": ((60, 160, 80), lambda x, y: y in (5, 10)),
    "kTranslateHNA": ((130, 70, 170), lambda x, y: x == y),
}
table = {}
for name, (colour, mark) in images.items():
    table[name] = gif(24, 16, colour, mark)
    table[name + "Disabled"] = gif(24, 16, grey, mark)
table["kOptions"] = gif(24, 16, (90, 90, 90), lambda x, y: (x - 12) ** 2 + (y - 8) ** 2 < 16)
table["kQuillon"] = gif(48, 16, (128, 48, 48), lambda x, y: y == 8)

lines = ["// The page server's button images, written by MakePrivateImages.py: small",
         "// GIFs, a coloured button with a light border, grey when disabled.",
         '#include "servers/webpage/PrivateImages.h"', "", "namespace pennaro {", "namespace {", ""]
for name, data in sorted(table.items()):
    lines.append("constexpr unsigned char k%sBytes[] = {" % name)
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i+16]) + ",")
    lines.append("};")
lines += ["", "}  // namespace", "", "const PrivateImage kPrivateImages[] = {"]
for name in sorted(table):
    lines.append('    {"%s", k%sBytes, sizeof k%sBytes},' % (name, name, name))
lines += ["};", "", "const std::size_t kPrivateImageCount = sizeof kPrivateImages / sizeof kPrivateImages[0];", "",
          "const PrivateImage* FindPrivateImage(std::string_view name) {",
          "    for (std::size_t i = 0; i < kPrivateImageCount; ++i) {",
          "        if (name == kPrivateImages[i].name) return &kPrivateImages[i];",
          "    }",
          "    return nullptr;",
          "}", "",
          "}  // namespace pennaro", ""]
open(sys.argv[1] if len(sys.argv) > 1 else "PrivateImages.cpp", "w").write("\n".join(lines))
