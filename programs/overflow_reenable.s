; Rendering is switched off for twelve lines in mid-frame and on again. Nine sprites share a line inside the
; dark band and nine more a line far below it; the overflow flag must come from the second group only.
; Whoever runs the program may set `nudge` to move both switches by a few cycles.

.include "nes.inc"
.include "sprite_groups.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, reset

DARK_LINE  = 127
LATER_LINE = 230

.zeropage
nudge:  .res 1          ; $00: extra cycles, in pairs, before the switch-off
before: .res 1          ; $01: PPUSTATUS two lines above the later group
after:  .res 1          ; $02: PPUSTATUS three lines into it
frames: .res 1          ; $03: frames measured

.segment "OAM"
sprites: .res 256

.code
reset:
    init_console
    two_groups_of_nine DARK_LINE, LATER_LINE

    bit PPUSTATUS
    lda #$80
    sta PPUCTRL
idle:
    jmp idle

; Y lines of 113 cycles each, give or take the call.
delay_lines:
    ldx #21
:   dex
    bne :-
    nop
    dey
    bne delay_lines
    rts

nmi:
    lda #0
    sta OAMADDR
    lda #>sprites
    sta OAMDMA
    lda #$18
    sta PPUMASK

    ldy #141
    jsr delay_lines
    ldx nudge
    beq switch_off
:   dex
    bne :-
switch_off:
    lda #0
    sta PPUMASK
    ldy #12
    jsr delay_lines
    lda #$18
    sta PPUMASK

    ldy #LATER_LINE - 2 - 137
    jsr delay_lines
    lda PPUSTATUS
    sta before
    ldy #5
    jsr delay_lines
    lda PPUSTATUS
    sta after
    inc frames
    rti
