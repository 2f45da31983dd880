#!/usr/bin/env python3
"""A plotter of the sensor's stream in Python with pyqtgraph, for comparison with Tarvane's own
cost: twelve strip charts in four rows of three, 220 samples each, fed from the serial line and
redrawn 60 times a second, no figure and no console. scripts/measure-run.sh --window runs it
beside the program where the Debian packages python3-pyqtgraph and python3-pyqt5 are installed.

    bench/plotter_pyqtgraph.py PORT SECONDS

The charts show the six readings of each frame (counts) and how much each moved since the
frame before. The frame is a sync byte 1 and eight payload bytes packing six 10-bit readings,
as the program decodes it."""
import os
import sys
import termios
import tty

import numpy as np
import pyqtgraph as pg
from pyqtgraph.Qt import QtCore, QtWidgets

SAMPLES = 220
SYNC = 0x01


class Decoder:
    def __init__(self):
        self.payload = []

    def feed(self, data):
        """The readings of every frame the bytes complete."""
        frames = []
        for byte in data:
            if byte == SYNC:
                self.payload = []
                continue
            self.payload.append(byte)
            if len(self.payload) < 8:
                continue
            f, self.payload = self.payload, []
            frames.append((f[0] + (f[6] & 0xC0) * 4, f[1] + (f[6] & 0x30) * 16, f[2] + (f[6] & 0x0C) * 64,
                           f[3] + (f[6] & 0x03) * 256, f[4] + (f[7] & 0xC0) * 4, f[5] + (f[7] & 0x30) * 16))
        return frames


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plotter_pyqtgraph.py PORT SECONDS")
    port = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    tty.setraw(port)
    termios.tcflush(port, termios.TCIFLUSH)
    app = QtWidgets.QApplication(sys.argv)
    window = pg.GraphicsLayoutWidget(title="pyqtgraph plotter")
    window.resize(768, 768)
    names = ["ch%d" % (i + 1) for i in range(6)] + ["d ch%d" % (i + 1) for i in range(6)]
    curves = []
    for i, name in enumerate(names):
        plot = window.addPlot(row=i // 3, col=i % 3, title=name)
        plot.setYRange(-200 if i >= 6 else 0, 200 if i >= 6 else 1023)
        curves.append(plot.plot(pen="g"))
    window.show()
    history = np.zeros((12, SAMPLES))
    previous = [748] * 6
    decoder = Decoder()

    def tick():
        nonlocal previous
        try:
            data = os.read(port, 4096)
        except BlockingIOError:
            data = b""
        frames = decoder.feed(data)
        for readings in frames:
            values = list(readings) + [r - p for r, p in zip(readings, previous)]
            previous = list(readings)
            history[:, :-1] = history[:, 1:]
            history[:, -1] = values
        if frames:
            for curve, row in zip(curves, history):
                curve.setData(row)

    timer = QtCore.QTimer()
    timer.timeout.connect(tick)
    timer.start(1000 // 60)
    QtCore.QTimer.singleShot(int(float(sys.argv[2]) * 1000), app.quit)
    app.exec()


if __name__ == "__main__":
    main()
