; Sprite 0 crosses the screen a pixel a frame, so that in 256 frames it stands at every X from 0 to 255, on a
; line and with a shape, flips and priority that change from frame to frame, over background tiles that are
; opaque in different places. Seven more sprites share its line. From the start of each frame the program
; polls the hit flag, a few cycles later each frame, and keeps how long it waited in `waited`; a hit moves the
; scroll and greys the picture for the rest of the frame. Which left columns are shown changes every 256
; frames.

.include "nes.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, reset

; The polling lasts about 240 lines, in turns of 11 cycles: POLL_ROUNDS rounds of 256 and LAST_TURNS more.
POLL_ROUNDS = 9
LAST_TURNS  = 176

.zeropage
frame:    .res 2
ready:    .res 1        ; set by each NMI
mask:     .res 1        ; $2001 of this frame
row:      .res 1
column:   .res 1

.segment "OAM"
sprites: .res 256

.segment "BSS"
waited:   .res 512      ; by the low byte of the frame: turns, then rounds (POLL_ROUNDS + 1: no hit)

.code
.include "timing.inc"

reset:
    init_console
    jsr measure_region

    ppu_address $3F00
    ldx #0
:   txa
    asl
    adc #$11
    and #$3F
    sta PPUDATA
    inx
    cpx #32
    bne :-

    ; Tile (3 x column + row) AND 7 on both nametables; the attributes take the same bytes.
    ppu_address $2000
    ldy #0
rows:
    sty row
    ldx #0
columns:
    stx column
    txa
    asl
    adc column
    adc row
    and #7
    sta PPUDATA
    inx
    cpx #32
    bne columns
    iny
    cpy #64
    bne rows

    ldx #0
    lda #$FF
:   sta sprites, x
    inx
    bne :-

    lda #$80
    sta PPUCTRL
main:
    lda ready
    beq main
    lda #0
    sta ready

    ; The rest of vertical blank; the flag of the last frame stays up until the pre-render line.
    ldy #12
    lda pal
    beq :+
    ldy #58
:   jsr delay_lines
:   bit PPUSTATUS
    bvs :-
    lda frame
    and #$0F
    jsr delay_a
    ldx #0
    ldy #0
poll:
    bit PPUSTATUS
    bvs hit
    inx
    bne poll
    iny
    cpy #POLL_ROUNDS
    bcc poll
    bne keep
    ldx #<-LAST_TURNS
    bne poll

hit:
    lda frame
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    lda mask
    ora #$01
    sta PPUMASK
keep:
    txa
    ldx frame
    sta waited, x
    tya
    sta waited + 256, x
    jmp main

; Sets the sprites of the frame that begins, and counts it.
nmi:
    pha
    txa
    pha
    tya
    pha
    inc frame
    bne :+
    inc frame + 1
:
    ; Sprite 0: X the frame, Y and the tile changing faster and slower, flips and priority in turn.
    lda frame
    sta sprites + 3
    asl
    asl
    adc frame
    adc frame + 1
    sta sprites
    lda frame
    lsr
    lsr
    lsr
    lsr
    lsr
    adc frame + 1
    and #$07
    sta sprites + 1
    lda frame
    asl
    asl
    asl
    asl
    asl
    ora frame + 1
    and #$E3
    sta sprites + 2

    ; Seven more on its line, every 24 pixels to its right, with the same shape.
    ldx #4
    lda sprites + 3
line_mates:
    clc
    adc #24
    sta sprites + 3, x
    tay
    lda sprites
    sta sprites, x
    lda sprites + 1
    sta sprites + 1, x
    txa
    lsr
    lsr
    eor sprites + 2
    sta sprites + 2, x
    tya
    inx
    inx
    inx
    inx
    cpx #32
    bne line_mates

    lda #0
    sta OAMADDR
    lda #>sprites
    sta OAMDMA
    lda #$88
    sta PPUCTRL
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda frame + 1
    and #3
    tax
    lda masks, x
    sta mask
    sta PPUMASK
    inc ready
    pla
    tay
    pla
    tax
    pla
    rti

.rodata
; By the sweep: sprites hidden in the left columns, all shown, background hidden there, both hidden.
masks:
    .byte $1A, $1E, $1C, $18

; Table 0 for the background and table 1 for the sprites hold the same eight tiles: empty, solid, a checker,
; the right column, the left column, the top row, the bottom row and a diagonal.
.segment "CHARS"
.repeat 2
    .res 16, 0
    .res 8, $FF
    .res 8, $00
    .repeat 4
    .byte $AA, $55
    .endrepeat
    .res 8, $00
    .res 8, $01
    .res 8, $00
    .res 8, $80
    .res 8, $00
    .byte $FF
    .res 7, 0
    .res 8, 0
    .res 7, 0
    .byte $FF
    .res 8, 0
    .repeat 8, row
    .byte $80 >> row
    .endrepeat
    .res 8, 0
    .res $1000 - 8 * 16, 0
.endrepeat
