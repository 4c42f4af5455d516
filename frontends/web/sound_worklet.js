// The page's sound on the audio thread: plays the blocks of samples the page
// sends, in order, and asks for more while it holds (or has asked for) less
// than `ahead` frames: a block and the device's own buffer, which the audio
// thread plays in one go. What it lacks (before the first block, or when the
// page is late) is silence.
'use strict';

class DredmoleSound extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.frames = options.processorOptions.frames;
    this.ahead = options.processorOptions.ahead;
    this.blocks = [];
    this.offset = 0;  // into blocks[0]
    this.held = 0;    // frames not yet played
    this.asked = 0;   // frames asked for, not yet here
    this.played = 0;
    this.missed = 0;
    this.port.onmessage = e => {
      this.blocks.push(e.data);
      this.held += e.data.length;
      this.asked -= e.data.length;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let done = 0;
    while (done < out.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(out.length - done, block.length - this.offset);
      out.set(block.subarray(this.offset, this.offset + n), done);
      done += n;
      this.offset += n;
      if (this.offset === block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, done);
    this.held -= done;
    this.played += done;
    this.missed += out.length - done;
    while (this.held + this.asked < this.ahead) {
      this.asked += this.frames;
      this.port.postMessage({ played: this.played, missed: this.missed });
    }
    return true;
  }
}

registerProcessor('dredmole-sound', DredmoleSound);
