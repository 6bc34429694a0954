; Reads cards through the Datach's barcode sensor and counts their bars in `bars`, for as long as it runs.
.include "nes.inc"

ines_header 157, 2, 0, 0

PORT    = $800D
SENSOR  = $6000 ; bit 3: 1 on a space
RELEASE = $80   ; opens the port at $6000

.zeropage
bars:     .res 1
previous: .res 1

vectors halt, reset, halt

.code

reset:
    init_console
    lda #RELEASE
    sta PORT
    lda #0
    sta previous
watch:
    lda SENSOR
    and #$08
    tax
    eor #$08
    and previous ; a space before, a bar now
    beq next
    inc bars
next:
    stx previous
    jmp watch
halt:
    jmp halt
