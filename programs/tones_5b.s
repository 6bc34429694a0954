; Three periods of the Sunsoft 5B's channel A.
.include "tones.inc"

ines_header 69, 2, 1, 0

.macro sound register, value
    store $C000, register
    store $E000, value
.endmacro

.macro tone period
    sound 0, <(period)
    sound 1, >(period)
.endmacro

tones:
    sound 7, $3E       ; the tone of channel A alone
    sound 8, $0F
    tone $100
    hold
    tone $080
    hold
    tone $2A0
    hold
    rts
