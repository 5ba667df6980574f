@ECHO OFF
REM What a script does with diskroom's answer: ROOM.BAT DRIVE BYTES OUTPUT
D:\DISKROOM.COM %1 %2 > %3
IF ERRORLEVEL 4 GOTO unknown
IF ERRORLEVEL 3 GOTO failed
IF ERRORLEVEL 2 GOTO short
IF ERRORLEVEL 1 GOTO dotted
ECHO %1 %2: room >> E:\LOG.TXT
GOTO end
:short
ECHO %1 %2: short >> E:\LOG.TXT
GOTO end
:dotted
ECHO %1 %2: dot in the current directory >> E:\LOG.TXT
GOTO end
:failed
ECHO %1 %2: no such drive or no bytes >> E:\LOG.TXT
GOTO end
:unknown
ECHO %1 %2: FAIL unknown status >> E:\LOG.TXT
:end
