; 8x16 sprites, all 64 of them: nine to twelve share a band of lines that moves with the frame, and the rest
; stand where a running sum puts them, so that some lines hold nine or more in ever other patterns and the
; overflow search goes astray. Tile numbers odd and even take the halves of pattern tables $1000 and $0000;
; flips and priority change with the frame. Once a frame, at a line that moves too, the sprites turn 8x8 for a
; few dots, back, and then 8x8 from table $0000 for the rest of the frame. From the pre-render line the program
; polls the hit and overflow flags and keeps in `rose` when each rose.

.include "nes.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, reset

CTRL_TALL = $A0         ; NMI, 8x16 sprites

.zeropage
frame:    .res 2
ready:    .res 1        ; set by each NMI
shown:    .res 1        ; the page of sprites that the NMI copies
building: .res 2        ; the other page
ctrl:     .res 1        ; $2000 of this frame
flags:    .res 1        ; the status bits seen last
switch_at: .res 1       ; the polling round of the switch to 8x8
round:    .res 1
sum:      .res 1
rose_at:  .res 1

.segment "BSS"
rose:     .res 256      ; three bytes a change of the flags: turn, round and the flags, in turn

.code
.include "timing.inc"

; The pages of sprites, and all of video memory, are set at power-on.
reset:
    init_console
    jsr measure_region

    ppu_address $3F00
    ldx #0
:   txa
    eor #$2A
    and #$3F
    sta PPUDATA
    inx
    cpx #32
    bne :-

    ppu_address $2000
    ldy #8
:   jsr random
    and #$3F            ; a quarter of the tiles, not all opaque
    sta PPUDATA
    inx
    bne :-
    dey
    bne :-

    lda #0
    sta building
    lda #$05
    sta building + 1
    jsr build_sprites
    lda #$05
    sta shown
    lda #$06
    sta building + 1

    lda #CTRL_TALL
    sta PPUCTRL
main:
    lda ready
    beq main
    lda #0
    sta ready

    ; The band of sprites sets the overflow flag in every frame, and it stays up until the pre-render line.
:   lda PPUSTATUS
    and #$60
    bne :-
    sta flags
    lda frame
    and #$07
    jsr delay_a
    lda frame
    and #$03
    sta switch_at
    inc switch_at

    ; Turns of 16 cycles, 256 to a round of 36 lines: five rounds take lines 0-180, where the band is.
    ldx #0
    ldy #0
poll:
    lda PPUSTATUS
    and #$60
    cmp flags
    bne rose_now
    inx
    bne poll
    iny
    cpy switch_at
    bne :+
    lda ctrl
    and #$DF
    sta PPUCTRL
    lda ctrl
    sta PPUCTRL         ; 8x8 for a few dots only, and then for good until the NMI
    and #$D7
    sta PPUCTRL
:   cpy #5
    bne poll
    beq polled

rose_now:
    sta flags
    sty round
    txa
    ldy rose_at
    sta rose, y
    iny
    lda round
    sta rose, y
    iny
    lda flags
    sta rose, y
    iny
    sty rose_at
    ldy round
    jmp poll

polled:
    jsr build_sprites
    lda building + 1
    ldx shown
    sta shown
    stx building + 1
    jmp main
; The sprites of the next frame into page `building`.
build_sprites:
    ; Nine to twelve at one Y, 32 pixels apart.
    lda frame
    and #$03
    clc
    adc #9
    asl
    asl
    sta sum
    lda frame
    asl
    adc frame
    and #$7F
    adc #16
    ldy #0
band:
    sta (building), y   ; Y
    pha
    tya
    lsr
    lsr
    eor frame
    iny
    sta (building), y   ; the tile: odd and even in turn
    eor frame + 1
    iny
    and #$E3
    sta (building), y   ; flips, priority, palette
    tya
    asl
    asl
    asl
    adc frame
    iny
    sta (building), y   ; X
    iny
    pla
    cpy sum
    bne band

    ; The rest by a running sum: mostly a line below the last, which makes crowds, now and then far below.
    lda frame
    sta sum
scatter:
    tya
    eor frame
    and #$1C
    cmp #$18
    lda #1
    bcc :+
    lda frame
    and #$0F
    adc #40
:   clc
    adc sum
    sta sum
    sta (building), y   ; Y
    iny
    tya
    eor frame
    sta (building), y   ; the tile
    iny
    eor sum
    and #$E3
    sta (building), y   ; flips, priority, palette
    iny
    tya
    asl
    adc sum
    sta (building), y   ; X
    iny
    bne scatter
    rts

nmi:
    pha
    lda #0
    sta OAMADDR
    lda shown
    sta OAMDMA
    lda frame
    and #$11            ; nametable and background table; sprites from the tiles' lowest bit
    ora #CTRL_TALL
    sta PPUCTRL
    sta ctrl
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #$1E
    sta PPUMASK
    inc frame
    bne :+
    inc frame + 1
:   inc ready
    pla
    rti

; Rows of each tile differ, and their pixels are often transparent; table $1000 is another formula.
.segment "CHARS"
.repeat 256, tile
    .repeat 8, row
        .byte <(((tile * 5) ^ (row * 67)) & ((tile * 3) | (row * 17)))
    .endrepeat
    .repeat 8, row
        .byte <((tile + row * 41) & $5A)
    .endrepeat
.endrepeat
.repeat 256, tile
    .repeat 8, row
        .byte <((tile * 19) ^ (row * 13))
    .endrepeat
    .repeat 8, row
        .byte <(((tile * 7) + row) & $A5)
    .endrepeat
.endrepeat
