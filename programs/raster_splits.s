; Writes the PPU's registers at chosen dots of the visible lines: scroll splits through $2005 and $2006,
; nametable and pattern-table switches through $2000, rendering and the left-column masks switched within a
; line by $2001, the OAM address and OAM data written during rendering, and $2007 read and written while the
; PPU fetches. About every 27 lines one access lands somewhere in a span of two lines; which, where and with
; what value come from a shift register, so that every frame differs and every run is the same. What the reads
; return is kept in `seen`.

.include "nes.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, reset

LAST_LINE = 226 ; no access starts after this line, roughly

.zeropage
frame:    .res 2
ready:    .res 1        ; set by each NMI
line_at:  .res 1        ; the line of the next access, roughly
ctrl:     .res 1        ; $2000 as the frame began
seen_at:  .res 1
seen:     .res 64       ; the values of the reads, in turn

.segment "OAM"
sprites: .res 256

.code
.include "timing.inc"

reset:
    init_console
    jsr measure_region

    ppu_address $3F00
    ldx #0
:   txa
    asl
    asl
    adc #3
    and #$3F
    sta PPUDATA
    inx
    cpx #32
    bne :-

    ; Both nametables and their attributes.
    ppu_address $2000
    random_video_pages 8

    random_sprites

    lda #$80
    sta PPUCTRL
main:
    lda ready
    beq main
    lda #0
    sta ready
    jsr run_frame
    jmp main

; From the NMI's end to about line 226: the accesses of a frame, then the sprites' moves for the next.
run_frame:
    ldy #15             ; the rest of vertical blank
    lda pal
    beq :+
    ldy #61
:   jsr delay_lines
    lda frame
    and #$1F
    sta line_at
    tay
    iny
    jsr delay_lines

next_access:
    jsr random
    jsr delay_a         ; anywhere in about two lines
    jsr random
    and #$0F
    asl
    tax
    jsr act
    ldy #24
    jsr delay_lines
    lda line_at
    clc
    adc #27
    sta line_at
    cmp #LAST_LINE
    bcc next_access

    ; Each sprite drifts down one line and right by one to four pixels.
    ldx #0
move:
    inc sprites, x
    txa
    lsr
    lsr
    and #3
    sec
    adc sprites + 3, x
    sta sprites + 3, x
    inx
    inx
    inx
    inx
    bne move
    rts

; Jumps to entry X / 2 of `actions` with a random byte in A.
act:
    lda actions + 1, x
    pha
    lda actions, x
    pha
    jmp random

; Keeps A in `seen`.
note:
    ldx seen_at
    sta seen, x
    inx
    txa
    and #$3F
    sta seen_at
    rts

scroll_split:
    sta PPUSCROLL
    lda seed + 1
    sta PPUSCROLL
    rts

address_split:
    sta PPUADDR
    lda seed + 1
    sta PPUADDR
    rts

; The whole scroll within a line: nametable and coarse Y, fine Y, X, then the low byte.
full_split:
    and #$0F
    sta PPUADDR
    lda seed + 1
    sta PPUSCROLL
    eor #$A5
    sta PPUSCROLL
    lda seed + 1
    asl
    sta PPUADDR
    rts

switch_ctrl:
    ora #$80
    sta PPUCTRL
    rts

; Other tables, nametable or sprite size for a few tiles.
flick_ctrl:
    ora #$80
    sta PPUCTRL
    lda ctrl
    sta PPUCTRL
    rts

write_mask:
    sta PPUMASK
    rts

; Rendering off and on again within the line.
blink_mask:
    and #$E7
    sta PPUMASK
    lda seed + 1
    ora #$18
    sta PPUMASK
    rts

left_columns:
    and #$07
    ora #$18
    sta PPUMASK
    rts

oam_address:
    sta OAMADDR
    rts

oam_write:
    sta OAMDATA
    rts

oam_read:
    lda OAMDATA
    jmp note

data_read:
    lda PPUDATA
    jmp note

data_write:
    sta PPUDATA
    rts

; Resets the write toggle between the halves of a scroll.
status_read:
    sta PPUSCROLL
    lda PPUSTATUS
    jsr note
    lda seed + 1
    sta PPUSCROLL
    rts

; One half of each: the toggle is shared.
half_and_half:
    sta PPUSCROLL
    lda seed + 1
    sta PPUADDR
    rts

; A write with rendering off in the middle of the frame.
dark_write:
    and #$E1
    sta PPUMASK
    lda seed + 1
    sta PPUDATA
    lda #$1E
    sta PPUMASK
    rts

; The base of each frame changes with its number: nametable, tables, sprite size, scroll and left columns.
nmi:
    pha
    txa
    pha
    tya
    pha
    lda #0
    sta OAMADDR
    lda #>sprites
    sta OAMDMA
    lda frame
    and #$3B
    ora #$80
    sta PPUCTRL
    sta ctrl
    lda frame
    sta PPUSCROLL
    lsr
    sta PPUSCROLL
    lda frame
    lsr
    lsr
    and #$06
    eor #$1E
    sta PPUMASK
    inc frame
    bne :+
    inc frame + 1
:   inc ready
    pla
    tay
    pla
    tax
    pla
    rti

.rodata
actions:
    .addr scroll_split - 1, address_split - 1, full_split - 1, switch_ctrl - 1
    .addr flick_ctrl - 1, write_mask - 1, blink_mask - 1, left_columns - 1
    .addr oam_address - 1, oam_write - 1, oam_read - 1, data_read - 1
    .addr data_write - 1, status_read - 1, half_and_half - 1, dark_write - 1

; Two tables of tiles with different rows; few pixels are of one colour.
.segment "CHARS"
.repeat 512, tile
    .repeat 8, row
        .byte <((tile * 37) ^ (row * 73) ^ (tile >> 3))
    .endrepeat
    .repeat 8, row
        .byte <((tile * 11) + (row * 29) + (tile >> 5))
    .endrepeat
.endrepeat
