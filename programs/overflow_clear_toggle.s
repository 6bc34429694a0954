; Rendering is switched off on line 126 and on again on line 138, both times while the sprite unit clears
; secondary OAM. Nine sprites share line 127, inside the dark band, and nine more line 230. The overflow flag
; must come from the second group only: clear at line 230, set by line 234. Each vertical blank turns rendering
; on and copies the sprites in; nothing reads the status register there. The NMI comes in the middle of a JMP,
; so from frame to frame the accesses wander over the dots after the ones named below.

.include "nes.inc"
.include "sprite_groups.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, reset

DARK_LINE  = 127
LATER_LINE = 230

; Cycles to wait beyond whole lines, found by placing each access at its dot.
OFF_WAIT    = 64
ON_WAIT     = 71
BEFORE_WAIT = 11
AFTER_WAIT  = 63

.zeropage
frames: .res 1          ; $00: frames measured
early:  .res 1          ; $01: of them, frames whose flag was up at line 230 already
missed: .res 1          ; $02: frames whose flag was still down at line 234

.segment "OAM"
sprites: .res 256

.code
.include "timing.inc"

reset:
    init_console
    two_groups_of_nine DARK_LINE, LATER_LINE

    bit PPUSTATUS
    lda #$80
    sta PPUCTRL
idle:
    jmp idle

nmi:
    lda #$18
    sta PPUMASK         ; line 241, dot 41
    lda #0
    sta OAMADDR
    lda #>sprites
    sta OAMDMA

    ldy #142
    jsr delay_lines
    lda #OFF_WAIT
    jsr delay_a
    lda PPUSTATUS       ; line 125, dot 329
    lda #0
    sta PPUMASK         ; line 126, dot 5
    ldy #11
    jsr delay_lines
    lda #ON_WAIT
    jsr delay_a
    lda #$18
    sta PPUMASK         ; line 138, dot 26

    ldy #92
    jsr delay_lines
    lda #BEFORE_WAIT
    jsr delay_a
    lda PPUSTATUS       ; line 230, dot 40
    and #$20
    beq :+
    inc early
:
    ldy #3
    jsr delay_lines
    lda #AFTER_WAIT
    jsr delay_a
    lda PPUSTATUS       ; line 234, dot 62
    and #$20
    bne :+
    inc missed
:
    inc frames
    rti
