; A 16-sample square wave on the Namco 163's channel 7, first as the only channel, then as one of four.
.include "tones.inc"

ines_header 19, 2, 1, 0

CHANNEL7 = $78

; Sound RAM from `address` on.
.macro sound_at address
    store $F800, $80 | (address)
.endmacro

.macro channel7 frequency, channels
    sound_at CHANNEL7
    store $4800, <(frequency)
    store $4800, 0
    store $4800, >(frequency)
    store $4800, 0
    store $4800, $F0 | ^(frequency) ; 16 samples
    store $4800, 0
    store $4800, 0                  ; the wave at sample 0
    store $4800, (((channels) - 1) << 4) | $0F
.endmacro

tones:
    sound_at 0
    ldx #4
high:
    store $4800, $FF
    dex
    bne high
    channel7 $1000, 1
    hold
    channel7 $4000, 4
    hold
    channel7 $2800, 4
    hold
    rts
