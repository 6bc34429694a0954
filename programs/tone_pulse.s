; One steady tone on the first pulse channel, period TONE_PERIOD: 1,789,772.67 / (16 x (TONE_PERIOD + 1)) Hz,
; about 440 Hz, for tests and benchmarks of live sound.
.include "nes.inc"

TONE_PERIOD = $0FD

ines_header 0, 2, 1, 0
vectors halt, reset, halt

.code

reset:
    init_console
    lda #$01
    sta $4015          ; the first pulse channel on
    lda #$BF
    sta $4000          ; duty 1/2, length counter halted, constant volume 15
    lda #$08
    sta $4001          ; no sweep
    lda #<TONE_PERIOD
    sta $4002
    lda #>TONE_PERIOD
    sta $4003
halt:
    jmp halt
