; Shows one of several still scenes, to be compared with the picture that tests/ppu/reference_picture.py works
; out from the same data. The data is noise, so every tile, palette, flip and priority meets every other.

.include "nes.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, reset

.zeropage
scene:  .res 1          ; $00: the scene to show; whoever runs the program sets it
status: .res 1          ; $01: PPUSTATUS at the end of the last picture
source: .res 2

.code
reset:
    init_console
    ppu_address $2000
    lda #<nametables
    sta source
    lda #>nametables
    sta source + 1
    ldx #>(2 * NAMETABLE_SIZE)
    ldy #0
copy_nametables:
    lda (source), y
    sta PPUDATA
    iny
    bne copy_nametables
    inc source + 1
    dex
    bne copy_nametables

    ppu_address $3F00
copy_palette:
    lda palette, x
    sta PPUDATA
    inx
    cpx #32
    bne copy_palette

    bit PPUSTATUS
    lda #$80
    sta PPUCTRL
idle:
    jmp idle

nmi:
    lda PPUSTATUS
    sta status
    lda #0
    sta OAMADDR
    lda #>sprites
    sta OAMDMA

    lda scene
    asl
    asl
    asl
    tax
    lda scenes, x
    sta PPUCTRL
    lda scenes + 1, x
    sta PPUMASK
    lda scenes + 2, x
    sta PPUSCROLL
    lda scenes + 3, x
    sta PPUSCROLL
    .repeat 4, i        ; sprite 0
    lda scenes + 4 + i, x
    sta OAMDATA
    .endrepeat
    rti

; The next byte of a linear congruential generator, in `noise`.
seed .set 1
.macro next_noise
    seed .set (seed * 1103 + 12345) & $FFFFF
    noise .set seed >> 12
.endmacro

.macro noise_bytes count, mask
    .repeat count
    next_noise
    .byte noise & mask
    .endrepeat
.endmacro

; The reference script finds everything below by its place, from $C000 on.
.segment "SAMPLES"
NAMETABLE_SIZE = $400
nametables:
    noise_bytes 2 * NAMETABLE_SIZE, $FF

sprites:
    .repeat 48          ; anywhere, also across the right and the bottom edge
    noise_bytes 4, $FF
    .endrepeat
    .repeat 12, i       ; a crowd: they overlap, and only eight fit on a line
    .byte 120 + i / 3
    noise_bytes 2, $FF
    .byte 3 + i * 5
    .endrepeat
    .byte 0, $11, $40, 0        ; the corners
    .byte 0, $12, $81, 252
    .byte 235, $13, $C2, 2
    .byte 238, $14, $03, 250

palette:
    .repeat 32, i       ; all different, except for the entries that share a cell
    .if i .mod 4 = 0
    .byte (i & 15) * 2 + 1
    .else
    .byte i * 2
    .endif
    .endrepeat

scenes:
    ;     ctrl mask  x    y     sprite 0: y, tile, attributes, x
    .byte $88, $1E, 0,   0,     40,  $21, $00, 100  ; 8x8 sprites from the upper table
    .byte $91, $1E, 83,  57,    90,  $22, $E1, 31   ; scrolled, tables swapped; sprite 0 flipped and behind
    .byte $A2, $1E, 255, 239,   200, $23, $80, 180  ; 8x16 sprites
    .byte $B8, $18, 5,   250,   60,  $24, $40, 0    ; no left column, so no hit; starts in the attribute rows
    .byte $80, $BF, 130, 8,     60,  $25, $00, 255  ; greyscale and emphasis; no hit in the last column
    .byte $80, $4A, 1,   1,     60,  $26, $00, 60   ; background only
    .byte $A0, $34, 0,   0,     60,  $27, $00, 60   ; sprites only

.segment "CHARS"
    noise_bytes $2000, $FF
