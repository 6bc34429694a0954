; Two periods of the MMC5's first pulse.
.include "tones.inc"

ines_header 5, 2, 1, 0

.macro pulse period
    store $5002, <(period)
    store $5003, >(period)
.endmacro

tones:
    store $5015, $01   ; pulse 1 on
    store $5000, $BF   ; duty 1/2, the length held, volume 15
    pulse $0FF
    hold
    pulse $2A0
    hold
    rts
