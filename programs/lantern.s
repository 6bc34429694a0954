; A lantern carried through a mossy cave: a scrolling background, 64 sprites, sprite DMA, a pad and a tune.
; It does what a small game does in a frame, so it serves as the demonstration and as the benchmark's load.
; The direction pad moves the lantern.

.include "nes.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, reset

PULSE1   = $4000
TRIANGLE = $4008

LANTERN_SPRITES = 4
NOTE_FRAMES     = 16

; Background tiles come in pairs.
TILE_AIR     = 0
TILE_ROCK    = 2
TILE_MOSS    = 4
TILE_STRANDS = 6
TILE_FERNS   = 8
TILE_LANTERN = 10
TILE_FIREFLY = 12

.zeropage
frame:     .res 2
seed:      .res 1
buttons:   .res 1
lantern_x: .res 1
lantern_y: .res 1
drawn:     .res 1               ; set by the NMI handler once the frame is on screen

.segment "OAM"
oam: .res 256
SPRITE_Y = oam
SPRITE_TILE = oam + 1
SPRITE_FLAGS = oam + 2
SPRITE_X = oam + 3

.code
reset:
    init_console
    inc seed
    lda #120
    sta lantern_x
    sta lantern_y
    jsr load_palette
    ppu_address $2000
    jsr draw_cave
    jsr draw_cave
    jsr release_fireflies
    lda #%00000101              ; pulse 1 and triangle
    sta APUSTATUS
    bit PPUSTATUS
    lda #%10000000
    sta PPUCTRL

main:
    jsr move_lantern
    jsr draw_lantern
    jsr move_fireflies
    jsr play_tune
:   lda drawn                   ; the idle loop: nothing happens until the NMI
    beq :-
    lda #0
    sta drawn
    beq main

nmi:
    pha
    lda #>oam
    sta OAMDMA
    lda frame                   ; one pixel a frame, across both nametables
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    lda frame + 1
    and #1
    ora #%10000000
    sta PPUCTRL
    lda #%00011110
    sta PPUMASK
    inc frame
    bne :+
    inc frame + 1
:   lda #1
    sta drawn
    pla
    rti

; Returns the next byte of a linear-feedback shift register in A.
random:
    lda seed
    .repeat 2
    asl a
    bcc :+
    eor #$1D
:
    .endrepeat
    sta seed
    rts

load_palette:
    ppu_address $3F00
    ldx #0
:   lda palette, x
    sta PPUDATA
    inx
    cpx #32
    bne :-
    rts

; Fills one nametable: every cell is one of the two tiles that its row allows.
draw_cave:
    ldy #0
@row:
    ldx #32
@cell:
    jsr random
    and #1
    ora cave_rows, y
    sta PPUDATA
    dex
    bne @cell
    iny
    cpy #30
    bne @row
    ldy #64
:   stx PPUDATA                 ; attributes: palette 0 throughout
    dey
    bne :-
    rts

release_fireflies:
    ldx #LANTERN_SPRITES * 4
:   jsr random
    sta SPRITE_X, x
    txa
    lsr a
    adc #52
    sta SPRITE_Y, x
    lda #TILE_FIREFLY
    sta SPRITE_TILE, x
    lda #1
    sta SPRITE_FLAGS, x
    .repeat 4
    inx
    .endrepeat
    bne :-
    rts

; Each firefly follows the same wobble from a phase of its own.
move_fireflies:
    ldx #LANTERN_SPRITES * 4
@next:
    txa
    clc
    adc frame
    lsr a
    lsr a
    and #15
    tay
    lda SPRITE_Y, x
    clc
    adc wobble, y
    sta SPRITE_Y, x
    lda SPRITE_X, x
    clc
    adc wobble + 4, y
    sta SPRITE_X, x
    .repeat 4
    inx
    .endrepeat
    bne @next
    rts

move_lantern:
    ldx #1
    stx JOY1
    stx buttons                 ; this bit drops into the carry after eight reads
    dex
    stx JOY1
:   lda JOY1
    lsr a
    rol buttons
    bcc :-

    lda buttons
    lsr a
    bcc :+
    inc lantern_x
:   lsr a
    bcc :+
    dec lantern_x
:   lsr a
    bcc :+
    inc lantern_y
:   lsr a
    bcc :+
    dec lantern_y
:   rts

; Two tiles and their mirror images.
draw_lantern:
    .repeat LANTERN_SPRITES, corner
    lda lantern_y
    clc
    adc #(corner / 2) * 8
    sta SPRITE_Y + corner * 4
    lda #TILE_LANTERN + corner / 2
    sta SPRITE_TILE + corner * 4
    lda #(corner & 1) * $40
    sta SPRITE_FLAGS + corner * 4
    lda lantern_x
    clc
    adc #(corner & 1) * 8
    sta SPRITE_X + corner * 4
    .endrepeat
    rts

; A plucked pulse, doubled an octave lower by the triangle.
play_tune:
    lda frame
    and #NOTE_FRAMES - 1
    bne @done
    lda frame
    .repeat 4
    lsr a
    .endrepeat
    tax
    lda #%10000100              ; half duty, decaying
    sta PULSE1
    lda #%00001000              ; no sweep
    sta PULSE1 + 1
    lda #40                     ; in quarter frames
    sta TRIANGLE
    lda tune_low, x
    sta PULSE1 + 2
    sta TRIANGLE + 2
    lda tune_high, x
    ora #%00001000              ; the longest length
    sta PULSE1 + 3
    sta TRIANGLE + 3
@done:
    rts

.rodata
palette:
    .byte $0F, $0C, $0A, $1A
    .res 12, $0F
    .byte $0F, $07, $28, $30    ; the lantern
    .byte $0F, $09, $29, $39    ; fireflies
    .res 8, $0F

cave_rows:
    .res 3, TILE_ROCK
    .byte TILE_MOSS, TILE_STRANDS
    .res 20, TILE_AIR
    .byte TILE_FERNS, TILE_MOSS
    .res 3, TILE_ROCK

wobble:
    .byte 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, $FF, 0, $FF, 0, 0, 0, 0, 0, 1, 0

; Pulse periods.
A3 = 507
C4 = 427
D4 = 380
E4 = 338
G4 = 284
A4 = 253
.define TUNE A3, C4, E4, A4, G4, E4, D4, E4, A3, C4, E4, G4, E4, D4, C4, D4
tune_low:  .lobytes TUNE
tune_high: .hibytes TUNE

; Tiles are drawn with the digits of their colours; a space is colour 0.
.macro tile_row plane, row
    bits .set 0
    .repeat 8, column
    bits .set (bits << 1) | ((.strat(row, column) >> plane) & 1)
    .endrepeat
    .byte bits
.endmacro

.macro tile r0, r1, r2, r3, r4, r5, r6, r7
    .repeat 2, plane
    tile_row plane, r0
    tile_row plane, r1
    tile_row plane, r2
    tile_row plane, r3
    tile_row plane, r4
    tile_row plane, r5
    tile_row plane, r6
    tile_row plane, r7
    .endrepeat
.endmacro

.segment "CHARS"
; air
    tile "        ", "        ", "        ", "        ", "        ", "        ", "        ", "        "
    tile "        ", "        ", "     1  ", "        ", "        ", "        ", "        ", "        "
; rock
    tile "1111 111", "111  111", "11 11  1", "  11111 ", "1 111111", "1  11111", "11  11  ", "1111  11"
    tile "1111 111", "1121 111", "111   11", "   111  ", "11 12111", "11 11111", "1   111 ", "1111  11"
; moss
    tile "23223232", "32322323", "22232222", "23222232", "22122122", "21221222", "12212121", "21122112"
    tile "32332223", "23223232", "32222322", "22232222", "12222212", "22121221", "21122122", "12211211"
; strands
    tile "22322232", "2 32 2 3", "2 3  2  ", "  3  2  ", "  2  3  ", "  3     ", "        ", "        "
    tile "23222322", " 3 2 32 ", " 2    2 ", "      3 ", "      2 ", "      2 ", "      3 ", "        "
; ferns
    tile "        ", "        ", "        ", "        ", "        ", " 3    3 ", " 2  3 2 ", "3223232 "
    tile "    3   ", "  3 2 3 ", "   323  ", " 3  2  3", "  33233 ", "    2   ", " 3  2  3", "23232232"
; lantern
    tile "      11", "     1  ", "     1  ", "    1111", "   11111", "   12222", "  122223", "  122233"
    tile "  122333", "  122333", "  122233", "  122222", "   12222", "   11111", "  111111", "        "
; firefly
    tile "        ", "        ", "   1    ", "  121   ", " 12321  ", "  121   ", "   1    ", "        "
