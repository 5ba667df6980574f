@ECHO OFF
REM A user's batch job around diskroom: it branches on ERRORLEVEL, highest
REM first, for each exit status diskroom can give. Drive Q: holds a folder
REM BUILD.OLD and drive R: does not exist (run_batch.sh makes them so).
REM Usage: diskroom.bat DISKROOM.EXE
SET DISKROOM=%1
SET FAILED=0

REM Status 0: any drive has more than -1 bytes free.
%DISKROOM% Q -1 > NUL
IF ERRORLEVEL 1 GOTO room_failed
ECHO room: Q: has room
GOTO room_done
:room_failed
ECHO FAIL: diskroom Q -1 did not report room
SET FAILED=1
:room_done

REM Status 2: no drive has that much; the figure saturates at the largest.
%DISKROOM% q 99999999999999999999 > NUL
IF ERRORLEVEL 3 GOTO short_failed
IF ERRORLEVEL 2 GOTO short_ok
:short_failed
ECHO FAIL: diskroom q 99999999999999999999 did not report too little room
SET FAILED=1
GOTO short_done
:short_ok
ECHO short: Q: has not that much room
:short_done

REM Status 3: a single argument, and a drive that does not exist.
%DISKROOM% Q > NUL
IF ERRORLEVEL 4 GOTO usage_failed
IF ERRORLEVEL 3 GOTO usage_ok
:usage_failed
ECHO FAIL: diskroom Q did not report a usage error
SET FAILED=1
GOTO usage_done
:usage_ok
ECHO usage: one argument is not enough
:usage_done
%DISKROOM% R 0 > nodrive.txt
IF ERRORLEVEL 4 GOTO nodrive_failed
IF ERRORLEVEL 3 GOTO nodrive_ok
:nodrive_failed
ECHO FAIL: diskroom R 0 did not report a missing drive
SET FAILED=1
GOTO nodrive_done
:nodrive_ok
FIND "some error" nodrive.txt > NUL
IF ERRORLEVEL 1 GOTO nodrive_failed
ECHO nodrive: R: is no drive
:nodrive_done

REM Status 1: the current directory of Q: ends in a name with a dot, also
REM after the batch has moved to another drive.
CD /D Q:\BUILD.OLD
%DISKROOM% Q 0 > NUL
IF ERRORLEVEL 2 GOTO dotted_failed
IF ERRORLEVEL 1 GOTO dotted_ok
:dotted_failed
ECHO FAIL: diskroom Q 0 in Q:\BUILD.OLD did not report the dotted folder
SET FAILED=1
GOTO dotted_done
:dotted_ok
ECHO dotted: Q:\BUILD.OLD has a dot
:dotted_done
CD /D C:\
%DISKROOM% Q 0 > NUL
IF ERRORLEVEL 2 GOTO kept_failed
IF ERRORLEVEL 1 GOTO kept_ok
:kept_failed
ECHO FAIL: Q: did not keep its current directory when C: became current
SET FAILED=1
GOTO kept_done
:kept_ok
ECHO dotted: Q: keeps its own current directory
:kept_done

REM The line a batch job shows its user names the drive as typed.
CD /D Q:\
%DISKROOM% C: -1 > line.txt
FIND " Total disk space available on drive C:: " line.txt > NUL
IF ERRORLEVEL 1 GOTO line_failed
FIND " bytes." line.txt > NUL
IF ERRORLEVEL 1 GOTO line_failed
ECHO line: as expected
GOTO line_done
:line_failed
ECHO FAIL: unexpected line
TYPE line.txt
SET FAILED=1
:line_done

REM The help and version words, as the only word, answer with status 0.
%DISKROOM% /? > help.txt
IF ERRORLEVEL 1 GOTO help_failed
FIND "Usage: diskroom DRIVE BYTES" help.txt > NUL
IF ERRORLEVEL 1 GOTO help_failed
FIND "See diskroom.txt." help.txt > NUL
IF ERRORLEVEL 1 GOTO help_failed
%DISKROOM% --version > version.txt
IF ERRORLEVEL 1 GOTO help_failed
FIND "diskroom " version.txt > NUL
IF ERRORLEVEL 1 GOTO help_failed
ECHO help: usage and version
GOTO help_done
:help_failed
ECHO FAIL: diskroom /? or --version
SET FAILED=1
:help_done

REM The same check for a script, as JSON; run_batch.sh reads the documents.
CD /D Q:\
%DISKROOM% --json Q -1 > room.jsn
CD /D Q:\BUILD.OLD
%DISKROOM% --json Q 0 > Q:\dotted.jsn
CD /D Q:\
%DISKROOM% --json R 0 > nodrive.jsn

EXIT %FAILED%
