; Checks the Bandai FCG's banking, mirroring and IRQ, and its 24C02: reads that wrap at 256, and the 256
; bytes that the last run left. Those must follow from their first byte, unless the chip is erased; the
; program then writes them again, each one higher.
.include "board_check.inc"

ines_header 16, 8, 16, BATTERY

CHR0      = $8000
PRG       = $8008
MIRRORING = $8009
IRQ_CTRL  = $800A
LATCH_LOW = $800B
LATCH_HI  = $800C
PORT      = $800D
LINES     = $6000 ; bit 4: the EEPROM's data line

SCL     = $20
SDA     = $40
RELEASE = $80 ; lets the chip drive SDA
DATA_IN = $10

.zeropage
i2c_byte: .res 1
seed:     .res 1
left:     .res 1

saved = $0300 ; what the chip held, 256 bytes

.macro port value
    store PORT, value
.endmacro

; Compares A with a byte in memory.
.macro expect_with address
    sta found
    cmp address
    jsr judge
.endmacro

.code

checks:
    store PRG, 3
    expect_cpu $8000, 6
    expect_cpu $BFFF, 7
    expect_cpu $C000, 14

    store CHR0, 100
    store CHR0 + 7, 33
    expect_ppu $0000, 100
    expect_ppu $1C00, 33

    store MIRRORING, 0
    expect_mirroring $2800, $2400
    store MIRRORING, 1
    expect_mirroring $2400, $2800

    store LATCH_LOW, <500
    store LATCH_HI, >500
    cli
    store IRQ_CTRL, 1
    wait_turns 88
    expect_cpu irq_count, 0
    wait_turns 20
    expect_cpu irq_count, 1

    ; The whole chip, from 0, then two more bytes, which must be the first two again.
    lda #0
    jsr read_from
    ldy #0
read_all:
    clc
    jsr i2c_receive
    sta saved, y
    iny
    bne read_all
    clc
    jsr i2c_receive
    expect_with saved
    sec
    jsr i2c_receive
    expect_with saved + 1
    jsr i2c_stop

    ; A random read at the top.
    lda #$FF
    jsr read_from
    sec
    jsr i2c_receive
    expect_with saved + $FF
    jsr i2c_stop

    ; Byte i holds byte 0 + i, or the chip is erased.
    lda saved
    and saved + 1
    cmp #$FF
    beq fresh
    ldy #0
follows:
    tya
    clc
    adc saved
    eor saved, y
    expect 0
    iny
    bne follows
fresh:
    ldx saved
    inx
    stx seed

    ; 64 pages of four bytes.
    ldy #0
write_page:
    jsr i2c_start
    lda #$A0
    jsr i2c_send
    tya
    jsr i2c_send
    store left, 4
write_byte:
    tya
    clc
    adc seed
    jsr i2c_send
    iny
    dec left
    bne write_byte
    jsr i2c_stop
    jsr wait_for_write
    cpy #0
    bne write_page
    rts

; Starts a read at the address in A.
read_from:
    pha
    jsr i2c_start
    lda #$A0
    jsr i2c_send
    pla
    jsr i2c_send
    jsr i2c_start
    lda #$A1
    jmp i2c_send

; About 10,000 cycles, more than a page takes.
wait_for_write:
    txa
    pha
    lda #8
    sta i2c_byte
wait:
    wait_turns 0
    dec i2c_byte
    bne wait
    pla
    tax
    rts

; The data line rises while the clock is high.
i2c_start:
    port SDA
    port SDA | SCL
    port SCL
    port 0
    rts

i2c_stop:
    port 0
    port SCL
    port SDA | SCL
    rts

; Sends A, most significant bit first. Changes X.
i2c_send:
    sta i2c_byte
    ldx #8
send_bit:
    asl i2c_byte
    lda #0
    bcc send_level
    lda #SDA
send_level:
    sta PORT
    ora #SCL
    sta PORT
    and #<~SCL
    sta PORT
    dex
    bne send_bit
    ; The chip's acknowledge.
    port RELEASE
    port RELEASE | SCL
    lda LINES
    port RELEASE
    rts

; Receives a byte into A and acknowledges it when carry is clear. Changes X.
i2c_receive:
    php
    ldx #8
receive_bit:
    port RELEASE
    port RELEASE | SCL
    lda LINES
    and #DATA_IN
    cmp #DATA_IN
    rol i2c_byte
    dex
    bne receive_bit
    port RELEASE
    plp
    lda #0
    bcc answer
    lda #RELEASE
answer:
    sta PORT
    ora #SCL
    sta PORT
    and #<~SCL
    sta PORT
    lda i2c_byte
    rts

irq:
    pha
    inc irq_count
    store IRQ_CTRL, 0
    pla
    rti
