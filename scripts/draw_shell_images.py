#!/usr/bin/env python3
"""Draws the images of the shell windows (message box, notice, tray menu, hot-key field) and the
new-message sound. Plain Python: shapes are distance functions sampled 4x4 per pixel.

Run from the repository root: python3 scripts/draw_shell_images.py
"""
import math
import struct
import wave
import zlib

THEME = "themes/default"
SS = 4  # samples per pixel side


def save_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), straight alpha."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def render(path, size, layers):
    """layers: list of (coverage(px, py) -> bool, (r, g, b, a)) painted in order."""
    w, h = size
    def pixel(x, y):
        acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
        for sy in range(SS):
            for sx in range(SS):
                px, py = x + (sx + 0.5) / SS, y + (sy + 0.5) / SS
                r = g = b = a = 0.0
                for inside, (cr, cg, cb, ca) in layers:
                    if inside(px, py):
                        fa = ca / 255.0
                        r = cr * fa + r * (1 - fa)
                        g = cg * fa + g * (1 - fa)
                        b = cb * fa + b * (1 - fa)
                        a = fa + a * (1 - fa)
                acc[0] += r; acc[1] += g; acc[2] += b; acc[3] += a
        n = SS * SS
        a = acc[3] / n
        if a <= 0:
            return (0, 0, 0, 0)
        return (round(acc[0] / n / a), round(acc[1] / n / a), round(acc[2] / n / a), round(a * 255))
    save_png(path, w, h, pixel)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def stroke(points, width):
    def inside(x, y):
        return any(seg_dist(x, y, *points[i], *points[i + 1]) <= width / 2
                   for i in range(len(points) - 1))
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r
    return inside


def ring_rect(x0, y0, x1, y1, r, width):
    outer = rounded_rect(x0, y0, x1, y1, r)
    inner = rounded_rect(x0 + width, y0 + width, x1 - width, y1 - width, max(r - width, 0))
    return lambda x, y: outer(x, y) and not inner(x, y)


WHITE = (255, 255, 255, 255)
BLUE = (0x50, 0x92, 0xE1, 255)


def arc_points(cx, cy, r, start, end, steps=16):
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


def message_box_icons():
    d = THEME + "/msgbox/"
    s = 22
    c = s / 2
    bg = circle(c, c, 10.5)
    render(d + "infor.png", (s, s), [
        (bg, BLUE), (circle(c, 6.6, 1.6), WHITE), (stroke([(c, 10), (c, 16.2)], 2.8), WHITE)])
    render(d + "warning.png", (s, s), [
        (bg, (0xF5, 0xA6, 0x23, 255)), (stroke([(c, 5.6), (c, 12.4)], 2.8), WHITE),
        (circle(c, 15.9, 1.6), WHITE)])
    render(d + "error.png", (s, s), [
        (bg, (0xE8, 0x4C, 0x3D, 255)), (stroke([(7.2, 7.2), (14.8, 14.8)], 2.6), WHITE),
        (stroke([(14.8, 7.2), (7.2, 14.8)], 2.6), WHITE)])
    render(d + "ok.png", (s, s), [
        (bg, (0x2E, 0xB8, 0x72, 255)), (stroke([(6.2, 11.4), (9.6, 14.8), (15.8, 7.8)], 2.6), WHITE)])
    render(d + "question.png", (s, s), [
        (bg, BLUE), (stroke(arc_points(c, 8.6, 3.2, 180, 405) + [(c, 12.6)], 2.5), WHITE),
        (circle(c, 16.2, 1.5), WHITE)])


def check_box_images(folder):
    render(folder + "check_normal.png", (14, 14), [
        (rounded_rect(0, 0, 14, 14, 2.5), WHITE),
        (ring_rect(0, 0, 14, 14, 2.5, 1), (0xB8, 0xC2, 0xCC, 255))])
    render(folder + "check_selected.png", (14, 14), [
        (rounded_rect(0, 0, 14, 14, 2.5), BLUE),
        (stroke([(3.4, 7.2), (6, 9.8), (10.8, 4.4)], 1.8), WHITE)])


def close_glyphs(folder, colour_normal, colour_hot, size=10):
    for name, colour in (("close_normal.png", colour_normal), ("close_hot.png", colour_hot)):
        render(folder + name, (size, size), [
            (stroke([(1, 1), (size - 1, size - 1)], 1.6), colour),
            (stroke([(size - 1, 1), (1, size - 1)], 1.6), colour)])


def logo(path, size, colour=BLUE, dot=WHITE):
    """The product mark: a speech bubble with three dots."""
    k = size / 18.0
    bubble = rounded_rect(1 * k, 2 * k, 17 * k, 13.5 * k, 4 * k)
    tail = lambda x, y: (y >= 12 * k and y <= 16.5 * k and x >= 4.5 * k and
                         x <= 4.5 * k + (16.5 * k - y) * 0.9)
    dots = [circle((5.5 + 3.5 * i) * k, 7.8 * k, 1.2 * k) for i in range(3)]
    render(path, (size, size), [(bubble, colour), (tail, colour)] + [(d, dot) for d in dots])


def notice_images():
    d = THEME + "/notice_wnd/"
    logo(d + "msg_icon.png", 40)
    close_glyphs(d, (0x9A, 0xA4, 0xAF, 255), (0x55, 0x5F, 0x6B, 255))


def hot_key_field():
    d = THEME + "/public/hotkey/"
    render(d + "hotkey_hot.png", (24, 24), [
        (rounded_rect(0, 0, 24, 24, 3), WHITE), (ring_rect(0, 0, 24, 24, 3, 1), BLUE)])


def menu_images():
    d = THEME + "/menu/"
    render(d + "menu_bk.png", (24, 24), [
        (rounded_rect(0, 0, 24, 24, 4), WHITE),
        (ring_rect(0, 0, 24, 24, 4, 1), (0xD5, 0xDB, 0xE3, 255))])


def new_message_sound(path):
    """Two soft bell tones, 0.36 s, 22050 Hz mono 16-bit (a WAVE file under the name the client
    plays)."""
    rate = 22050
    frames = bytearray()
    notes = ((0.0, 880.0), (0.12, 1318.5))
    total = int(rate * 0.36)
    for i in range(total):
        t = i / rate
        v = 0.0
        for start, freq in notes:
            if t >= start:
                u = t - start
                env = min(1.0, u / 0.004) * math.exp(-u * 14)
                v += env * (math.sin(2 * math.pi * freq * u) + 0.3 * math.sin(4 * math.pi * freq * u))
        frames += struct.pack("<h", int(max(-1.0, min(1.0, v * 0.32)) * 32767))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    message_box_icons()
    logo(THEME + "/msgbox/logo_white.png", 18, WHITE, BLUE)
    close_glyphs(THEME + "/msgbox/", (0xFF, 0xFF, 0xFF, 220), (0xFF, 0xFF, 0xFF, 255))
    check_box_images(THEME + "/msgbox/")
    notice_images()
    hot_key_field()
    menu_images()
    new_message_sound("res/new_msg_come.mp3")
