; A sine from the VRC7's own instrument, with the modulator silent, in three blocks.
.include "tones.inc"

ines_header 85, 2, 1, 0

FNUMBER = $120

.macro fm register, value
    store $9010, register
    store $9030, value
.endmacro

.macro note block
    fm $10, <FNUMBER
    fm $20, $10 | ((block) << 1) | >FNUMBER
.endmacro

tones:
    fm 0, $21          ; sustained, MULT 1
    fm 1, $21
    fm 2, $3F          ; the modulator at TL 63
    fm 3, 0
    fm 4, $F0          ; instant attack, no decay
    fm 5, $F0
    fm 6, 0
    fm 7, 0
    fm $30, 0          ; the custom instrument, full volume
    note 2
    hold
    note 3
    hold
    note 4
    hold
    rts
