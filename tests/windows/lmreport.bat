@ECHO OFF
REM A user's batch job around lmreport: the report goes to a file, and the
REM banner, failure messages and error line reach the error stream too.
REM Usage: lmreport.bat LMREPORT.EXE MODULE
SETLOCAL ENABLEDELAYEDEXPANSION
SET FAILED=0
SET BANNER1=Vantorix(TM) for the PC-DOS(R) Environment Load Module Information, Version 1.17
SET BANNER2=Free software under the MIT License; it comes with no warranty.

%1 %2 d s > report.txt 2> copies.txt
IF ERRORLEVEL 1 GOTO report_failed
FIND "Load Module: PAYROLL" report.txt > NUL
IF ERRORLEVEL 1 GOTO report_failed
FIND " 00 00 0002 0010 0000 FORMAT_CHECK" report.txt > NUL
IF ERRORLEVEL 1 GOTO report_failed
CALL :read_lines copies.txt
IF NOT "%N%"=="2" GOTO report_failed
IF NOT "%LINE1%"=="%BANNER1%" GOTO report_failed
IF NOT "%LINE2%"=="%BANNER2%" GOTO report_failed
ECHO report: written to the file, banner copied to the error stream
GOTO report_done
:report_failed
ECHO FAIL: the report or its copies are not as expected
TYPE copies.txt
SET FAILED=1
:report_done

%1 NOSUCH > failure.txt 2> failure_copies.txt
IF ERRORLEVEL 20 GOTO failure_failed
IF NOT ERRORLEVEL 19 GOTO failure_failed
CALL :read_lines failure_copies.txt
IF NOT "%N%"=="4" GOTO failure_failed
IF NOT "%LINE1%"=="%BANNER1%" GOTO failure_failed
IF NOT "%LINE3%"=="Unable to open input file NOSUCH.LM" GOTO failure_failed
IF NOT "%LINE4%"=="Error 019 ..." GOTO failure_failed
ECHO failure: error 19 shown on the error stream
GOTO failure_done
:failure_failed
ECHO FAIL: a missing module did not end with 19 and its copies
TYPE failure_copies.txt
SET FAILED=1
:failure_done

EXIT %FAILED%

REM Sets N to the number of lines of the file and LINE1, LINE2... to them.
:read_lines
SET N=0
FOR /F "usebackq delims=" %%L IN ("%~1") DO (
  SET /A N+=1
  SET LINE!N!=%%L
)
GOTO :EOF
