; Sieves the primes below 256 over and over with the picture and the sound off: a load for the CPU alone.
; $00 holds the count of the last pass, 54.

.include "nes.inc"

ines_header 0, 2, 1, 0
vectors reset, reset, reset

.zeropage
primes:    .res 1
found:     .res 1
candidate: .res 1

.bss
composite: .res 256

.code
reset:
    init_console
pass:
    lda #0
    sta found
    tax
:   sta composite, x
    inx
    bne :-

    ldx #2
@try:
    lda composite, x
    bne @next
    jsr strike_multiples
    inc found
@next:
    inx
    bne @try
    lda found
    sta primes
    jmp pass

; Marks the multiples of X.
strike_multiples:
    stx candidate
    txa
    clc
:   adc candidate
    bcs @done
    tay
    sta composite, y
    bcc :-
@done:
    rts
