; Two periods of the VRC6's first pulse, then two of its sawtooth.
.include "tones.inc"

ines_header 24, 2, 1, 0

.macro pulse period
    store $9001, <(period)
    store $9002, $80 | >(period)
.endmacro

.macro sawtooth period
    store $B001, <(period)
    store $B002, $80 | >(period)
.endmacro

tones:
    store $9003, 0     ; run, with the periods as written
    store $9000, $7F   ; duty 8/16, volume 15
    pulse $0FF
    hold
    pulse $1C0
    hold
    store $9002, 0
    store $B000, $20   ; 32 per step: the accumulator peaks at 224
    sawtooth $0FF
    hold
    sawtooth $1FF
    hold
    rts
