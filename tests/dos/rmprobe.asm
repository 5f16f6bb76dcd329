; RMPROBE.COM: the DOS and BIOS calls of probe.cpp made from real mode,
; written to RMCALLS.TXT in the same format (NAME=hhhh lines).
bits 16
org 0x100

%macro put 2                     ; name string, 16-bit value in a register or memory
    mov  si, %%name
    mov  ax, %2
    call put_line
    jmp  %%done
%%name db %1, 0
%%done:
%endmacro

    mov  di, text
    mov  ah, 0x30
    int  0x21
    mov  [t1], bx
    put  'DOS_VERSION', ax
    put  'DOS_OEM', [t1]
    mov  ah, 0x19
    int  0x21
    xor  ah, ah
    put  'DRIVE', ax
    mov  si, cwd_buf
    mov  ah, 0x47
    xor  dl, dl
    int  0x21
    mov  si, s_cwd
    call put_str
    mov  si, cwd_buf
    call put_str
    call put_crlf
    mov  ah, 0x36
    xor  dl, dl
    int  0x21
    mov  [t1], bx
    mov  [t2], cx
    mov  [t3], dx
    put  'FREE_AX', ax
    put  'FREE_BX', [t1]
    put  'FREE_CX', [t2]
    put  'FREE_DX', [t3]
    mov  ah, 0x1A
    mov  dx, dta
    int  0x21
    mov  ah, 0x4E
    xor  cx, cx
    mov  dx, pattern
    int  0x21
    jc   .f1
    xor  ax, ax
.f1:
    put  'FIND', ax
    movzx ax, byte [dta + 21]
    put  'FIND_ATTR', ax
    put  'FIND_TIME', [dta + 22]
    put  'FIND_DATE', [dta + 24]
    put  'FIND_SIZE_HI', [dta + 28]
    put  'FIND_SIZE_LO', [dta + 26]
    mov  si, s_name
    call put_str
    mov  si, dta + 30
    call put_str
    call put_crlf
    mov  ah, 0x4F
    int  0x21
    jc   .f2
    xor  ax, ax
.f2:
    put  'FIND_NEXT', ax
    mov  ax, 0x3509
    int  0x21
    mov  [t1], es
    push cs
    pop  es
    mov  [t2], bx
    put  'INT9_SEG', [t1]
    put  'INT9_OFF', [t2]
    mov  ah, 0x0F
    int  0x10
    mov  [t1], bx
    put  'VIDEO_AX', ax
    movzx ax, byte [t1 + 1]
    put  'VIDEO_BH', ax
    int  0x11
    put  'EQUIPMENT', ax
    int  0x12
    put  'MEMORY_KB', ax
    push ds                      ; does the BIOS tick move?
    xor  ax, ax
    mov  ds, ax
    mov  bx, [0x46C]
    mov  ecx, 100000000
.w: cmp  bx, [0x46C]
    jne  .moved
    dec  ecx
    jnz  .w
    pop  ds
    xor  ax, ax
    jmp  .tick
.moved:
    pop  ds
    mov  ax, 1
.tick:
    put  'TICK_MOVES', ax
    mov  ah, 0x3C
    xor  cx, cx
    mov  dx, fname
    int  0x21
    jc   .out
    mov  bx, ax
    mov  cx, di
    sub  cx, text
    mov  dx, text
    mov  ah, 0x40
    int  0x21
    mov  ah, 0x3E
    int  0x21
.out:
    mov  ax, 0x4C00
    int  0x21

put_line:                        ; SI = name, AX = value: "NAME=hhhh" CR LF
    push ax
    call put_str
    mov  al, '='
    stosb
    pop  ax
    mov  cx, 4
.h: rol  ax, 4
    push ax
    and  al, 15
    add  al, '0'
    cmp  al, '9'
    jbe  .d
    add  al, 39
.d: stosb
    pop  ax
    loop .h
put_crlf:
    mov  ax, 0x0A0D
    stosw
    ret
put_str:                         ; SI = zero-terminated text
    lodsb
    test al, al
    jz   .e
    stosb
    jmp  put_str
.e: ret

s_cwd   db 'CWD=', 0
s_name  db 'FIND_NAME=', 0
pattern db 'C:\QZXINI.EXE', 0
fname   db 'RMCALLS.TXT', 0
t1 dw 0
t2 dw 0
t3 dw 0
cwd_buf times 64 db 0
dta  times 43 db 0
text:
