; Works the PPU at the bottom of the frame, where a console set to run extra scanlines inserts them: from a few
; lines above the last visible one into vertical blank it writes CHR RAM and nametables through $2007, moves
; the address, switches rendering and writes OAM, and then polls $2002 for vertical blank from a cycle that
; changes with the frame, so that some reads meet the flag as it rises. How long the poll took is kept in
; `waited`; it tells how long the frame was. NMIs are on in every other frame and only counted. Sprite 0 is
; polled for in the middle of the frame and scrolls the rest.

.include "nes.inc"

ines_header 2, 2, 0, VERTICAL
vectors nmi, reset, reset

.zeropage
frame:    .res 2
nmis:     .res 1
hit_line: .res 1        ; of sprite 0
late_at:  .res 1        ; lines from the hit to the late accesses
left:     .res 1        ; late accesses still to make
seen_at:  .res 1
seen:     .res 32       ; what the late reads returned

.segment "OAM"
sprites: .res 256

.segment "BSS"
waited:   .res 256      ; by the frame, pairs of turns and rounds

.code
.include "timing.inc"

reset:
    init_console
    jsr measure_region

    ; All of CHR RAM, nametables and palette from the shift register.
    ppu_address $0000
    random_video_pages $40

    random_sprites
    ; Tile 0 solid: sprite 0 and the tiles under it.
    ppu_address $0000
    lda #$FF
    ldx #16
:   sta PPUDATA
    dex
    bne :-

frame_loop:
    ; Vertical blank has begun; the poll took `waited`.
    lda #0
    sta OAMADDR
    lda #>sprites
    sta OAMDMA
    lda frame
    lsr
    lda #0
    ror                 ; NMI in odd frames
    sta PPUCTRL
    lda frame
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    lda #$1E
    sta PPUMASK
    inc frame
    bne :+
    inc frame + 1
:
    ; Sprite 0 at a line that moves with the frame, tile 0, over the tile at its place.
    lda frame
    and #$7F
    adc #40
    sta hit_line
    sta sprites
    lda #0
    sta sprites + 1
    sta sprites + 2
    lda #120
    sta sprites + 3
    ; The tile under it: the hit needs an opaque background pixel.
    lda hit_line
    lsr
    lsr
    lsr
    tay
    lda #$20
    cpy #8
    bcc :+
    lda #$21
    cpy #16
    bcc :+
    lda #$22
    cpy #24
    bcc :+
    lda #$23
:   sta PPUADDR
    tya
    asl
    asl
    asl
    asl
    asl
    ora #15
    sta PPUADDR
    lda #0
    sta PPUDATA
    sta PPUDATA
    sta PPUDATA
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL

    ; The hit flag of the last frame clears at the pre-render line. Writes in late lines could spoil the tiles:
    ; the wait for the hit gives up after about 220 lines.
:   bit PPUSTATUS
    bvs :-
    ldx #0
    ldy #9
:   bit PPUSTATUS
    bvs :+
    inx
    bne :-
    dey
    bne :-
:   lda frame
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL

    ; Down to a few lines above the bottom, and four to eleven accesses a line or two apart from there: the
    ; last ones fall into vertical blank unless extra lines come first.
    lda #232
    sec
    sbc hit_line
    ldx pal             ; whose lines are shorter than the waits count
    beq :+
    sbc #12
:   sta late_at
    lda frame
    lsr
    and #$07
    adc late_at
    tay
    jsr delay_lines
    lda frame
    and #$07
    adc #4
    sta left
late:
    jsr random
    and #$7F
    jsr delay_a
    jsr random
    and #$07
    asl
    tax
    jsr act
    dec left
    bne late

    ; A read at a cycle that moves with the frame, then 12-cycle turns until the flag is seen.
    lda frame
    and #$0F
    jsr delay_a
    ldx #0
    ldy #0
poll:
    inx
    bne :+
    iny
:   bit PPUSTATUS
    bpl poll
    lda frame
    asl
    tay
    txa
    sta waited, y
    tya
    sta waited + 1, y
    jmp frame_loop

; Jumps to entry X / 2 of `late_actions` with a random byte in A.
act:
    lda late_actions + 1, x
    pha
    lda late_actions, x
    pha
    jmp random

late_data:
    sta PPUDATA
    rts

late_read:
    lda PPUDATA
    ldx seen_at
    sta seen, x
    inx
    txa
    and #$1F
    sta seen_at
    rts

; Somewhere in CHR RAM or the nametables.
late_address:
    and #$2F
    sta PPUADDR
    lda seed + 1
    sta PPUADDR
    rts

late_mask:
    and #$1E
    sta PPUMASK
    rts

late_oam:
    sta OAMADDR
    lda seed + 1
    sta OAMDATA
    rts

late_scroll:
    sta PPUSCROLL
    rts

late_ctrl:
    and #$3F
    sta PPUCTRL
    rts

; Rendering back on, so that the rest meets the fetching PPU.
late_render:
    lda #$1E
    sta PPUMASK
    rts

nmi:
    inc nmis
    rti

.rodata
late_actions:
    .addr late_data - 1, late_read - 1, late_address - 1, late_mask - 1
    .addr late_oam - 1, late_scroll - 1, late_ctrl - 1, late_render - 1
