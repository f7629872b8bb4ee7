#!/usr/bin/env bash
# Checks the Windows packages as a user of a clean Windows machine would meet
# them, on this machine under wine.
#   check-windows-package.sh imports ZIP
#       every DLL that a shipped .exe or .dll imports is shipped too, or is
#       part of every Windows 10/11 (packaging/windows/system-dlls.txt);
#       wine's own DLLs would hide a missing one, so this reads the imports
#   check-windows-package.sh zip ZIP PROGRAM=CAPTION...
#       each program of the unpacked zip starts, in a new wine prefix with no
#       other DLLs on its path, and shows its window with its caption; Qt's
#       translations are beside the programs
#   check-windows-package.sh hardening ZIP
#       every shipped .exe and .dll has ASLR (dynamic base, with its
#       relocations kept, and high-entropy addresses) and DEP (NX compatible)
#   check-windows-package.sh installer INSTALLER ZIP NAME NAME_ES SHORTCUT... -- PROGRAM=CAPTION...
#       for each scope, a silent install (/S: for everyone, as an
#       administrator; /S /CurrentUser: for the user alone) puts the zip's
#       files under Program Files or the user's AppData\Local\Programs, the
#       shortcuts in that scope's Start menu, each starting its program in that
#       folder, and an installed-apps entry under HKLM or HKCU, naming the
#       version, and none in the other; each installed program starts with its
#       caption; a silent uninstall leaves no file, shortcut, entry, folder it
#       made or copy of itself in %TEMP% behind. Installing one scope over the
#       other removes the other's install first; on a computer that has both
#       (from earlier installers) either uninstaller leaves the other's
#       install; a later plain /S finds the earlier install's scope and updates
#       it in its folder (one given with /D=, with spaces, whose parent the
#       installer made and the uninstaller removes); /? shows the switches;
#       under a Spanish locale the installer's and uninstaller's windows, the
#       shortcuts and the entry speak Spanish; and the installer starts with
#       its user's own rights (asInvoker), asking no one for a password.
#       NAME and NAME_ES name the installer in English and Spanish; each
#       SHORTCUT is NAME|PROGRAM|DESCRIPTION|DESCRIPTION_ES.
#   check-windows-package.sh upgrade INSTALLER ZIP PACK_DIR NAME NAME_ES SHORTCUT... -- PROGRAM=CAPTION...
#       the same installer made again from PACK_DIR (where cpack packed it)
#       as an older and a newer version (makensis, into this check's
#       folder): for each scope the older install is updated in place by
#       this one's plain /S, in its folder,
#       and the entry names this version; this one over an older install of
#       the other scope removes that; this one over the newer fails silently
#       with exit code 1638 and changes nothing, unless /AllowDowngrade, and
#       in the wizard asks first, ending so when answered No (the default).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
source "$here/xvfb.sh"
mode=$1
package=$(realpath "$2")
shift 2

# Each check makes its own prefix and display, whatever the caller uses, and
# the programs find no DLL but their own and Windows'.
unset WINEPREFIX DISPLAY WINEPATH
work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    if [ -n "${WINEPREFIX:-}" ]; then "$wineserver" -k 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# unpack ZIP: unpacks into $work/zip and prints the one folder it holds.
unpack() {
    mkdir -p "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "$1")
    find "$work/zip" -mindepth 1 -maxdepth 1 -type d
}

# start_program EXE CAPTION: starts a Windows program and checks that its
# window maps with exactly that caption, then ends it.
start_program() {
    local exe=$1 caption=$2 window shown
    "${wine[@]}" "$exe" >"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(wait_for_window "$app_pid" "$xvfb_wait_seconds" --name '.') ||
        { cat "$work/program.log" >&2; fail "$exe showed no window"; }
    shown=$(xdotool getwindowname "$window")
    [ "$shown" = "$caption" ] || fail "$exe shows [$shown], expected [$caption]"
    echo "$(basename "$exe"): window with caption [$shown]"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    "$wineserver" -w
}

case $mode in
imports)
    tree=$(unpack "$package")
    declare -A known=()
    while read -r dll; do
        known[${dll,,}]=1
    done < <(find "$tree" -iname '*.dll' -printf '%f\n'
             grep -v -e '^#' -e '^$' "$here/../packaging/windows/system-dlls.txt")
    missing=0
    binaries=0
    while IFS= read -r -d '' binary; do
        binaries=$((binaries + 1))
        while read -r dll; do
            if [ -z "${known[${dll,,}]:-}" ]; then
                echo "${binary#"$tree"/} imports $dll, which is neither shipped nor part of Windows" >&2
                missing=1
            fi
        done < <(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print $3 }')
    done < <(find "$tree" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    [ "$missing" -eq 0 ] || fail "the zip lacks DLLs"
    echo "every import of the $binaries shipped binaries is shipped or part of Windows"
    ;;
hardening)
    tree=$(unpack "$package")
    weak=0
    binaries=0
    while IFS= read -r -d '' binary; do
        binaries=$((binaries + 1))
        headers=$(x86_64-w64-mingw32-objdump -p "$binary")
        image=$(awk '$1 == "Characteristics" { print $2; exit }' <<<"$headers")
        dll=$(awk '$1 == "DllCharacteristics" { print $2; exit }' <<<"$headers")
        missing=()
        # An image without its relocations loads at its fixed base whatever
        # its dynamic-base flag says.
        (((image & 0x0001) == 0)) || missing+=("relocations (stripped)")
        (((0x$dll & 0x0040) != 0)) || missing+=("DYNAMIC_BASE")
        (((0x$dll & 0x0020) != 0)) || missing+=("HIGH_ENTROPY_VA")
        (((0x$dll & 0x0100) != 0)) || missing+=("NX_COMPAT")
        if [ ${#missing[@]} -gt 0 ]; then
            echo "${binary#"$tree"/} lacks ${missing[*]}" >&2
            weak=1
        fi
    done < <(find "$tree" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    [ "$binaries" -gt 0 ] || fail "no .exe or .dll in the zip"
    [ "$weak" -eq 0 ] || fail "the zip ships binaries without ASLR or DEP"
    echo "the $binaries shipped binaries all have ASLR (dynamic base, high entropy) and DEP"
    ;;
zip)
    tree=$(unpack "$package")
    # Qt's own texts in the desktop's language need its translations.
    [ -f "$tree/translations/qtbase_es.qm" ] || fail "the zip has no translations/qtbase_es.qm"
    xvfb_start
    prepare_wine_prefix "$work/prefix"
    for pair in "$@"; do
        start_program "$tree/${pair%%=*}.exe" "${pair#*=}"
    done
    ;;
installer | upgrade)
    zip=$(realpath "$1")
    shift
    if [ "$mode" = upgrade ]; then
        pack_dir=$(realpath "$1")
        shift
    fi
    installer_names=("$1" "$2")
    shift 2
    shortcuts=()
    while [ "$1" != -- ]; do
        shortcuts+=("$1")
        shift
    done
    shift
    tree=$(unpack "$zip")
    # Wine's user is an administrator and wine has no UAC, so what someone
    # else meets shows only here: Windows starts the installer with the rights
    # its user runs with, asking no one for a password, instead of demanding
    # an administrator's ("requireAdministrator") or an administrator's
    # elevation before the scope is chosen ("highestAvailable").
    level=$(grep -a -o 'requestedExecutionLevel level="[A-Za-z]*"' "$package" | head -n 1)
    [ "$level" = 'requestedExecutionLevel level="asInvoker"' ] ||
        fail "the installer's manifest asks for [$level], not for the rights its user runs with (asInvoker)"
    xvfb_start
    prepare_wine_prefix "$work/prefix"
    # windows_env NAME: one of Windows' environment variables in the prefix.
    windows_env() {
        "${wine[@]}" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'
    }
    # unix_path WINDOWS-PATH: where a path on drive C: is in the prefix.
    unix_path() {
        local path=${1#C:\\}
        echo "$WINEPREFIX/drive_c/${path//\\//}"
    }
    entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\captools'
    # reg_value KEY NAME: a value of the registry, empty when there is none.
    reg_value() {
        "${wine[@]}" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
            sed -n "s/^ *$2 \{4\}REG_[A-Z_]* \{4\}//p"
    }
    # The two scopes: the folder a silent install of each goes into, its Start
    # menu, its installed-apps entry and the other scope's.
    declare -A folder menu key other_key
    folder[everyone]='C:\Program Files\captools'
    menu[everyone]=$(unix_path "$(windows_env ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")
    key[everyone]="HKLM\\$entry"
    other_key[everyone]="HKCU\\$entry"
    folder[me]="$(windows_env LOCALAPPDATA)\\Programs\\captools"
    menu[me]=$(unix_path "$(windows_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
    key[me]="HKCU\\$entry"
    other_key[me]="HKLM\\$entry"
    [[ ${folder[me]} == 'C:\users\'*'\AppData\Local\Programs\captools' ]] ||
        fail "the user's programs folder is ${folder[me]}, not under the user's AppData\\Local"

    # run_installer SWITCHES...: a silent install, which must succeed.
    run_installer() {
        run_this "$package" "$@"
    }
    # run_this INSTALLER SWITCHES...: the same with another installer. Wine
    # quotes an argument with spaces, which NSIS does not read as /D=, so the
    # command line goes through cmd as it is.
    run_this() {
        local installer=$1 status=0
        shift
        "${wine[@]}" cmd /c "Z:${installer//\//\\} $*" || status=$?
        "$wineserver" -w
        [ "$status" -eq 0 ] || fail "${installer##*/} $* ended with $status"
    }
    # windows_status INSTALLER SWITCHES...: runs it and prints its exit code
    # as Windows has it (wine hands on only its lowest 8 bits).
    windows_status() {
        local installer=$1 output
        shift
        output=$("${wine[@]}" cmd /v:on /c "Z:${installer//\//\\} $* & echo status=!ERRORLEVEL!" | tr -d '\r')
        "$wineserver" -w
        sed -n 's/^status=//p' <<<"$output"
    }
    # version_of SCOPE: the version its entry names.
    version_of() {
        reg_value "${key[$1]}" DisplayVersion
    }
    # check_installed SCOPE DIR [LANGUAGE [BOTH]]: in DIR (a Windows path), the
    # zip's files, the same bytes, and the uninstaller; each shortcut of
    # SCOPE's Start menu starting its program there in that working folder,
    # described in LANGUAGE (0 English, the default, 1 Spanish); SCOPE's
    # installed-apps entry naming DIR, with its name in that language, and
    # none in the other scope unless BOTH are installed.
    check_installed() {
        local scope=$1 dir=$2 language=${3:-0} both=${4:-} fields link shown value
        diff -r -x Uninstall.exe "$tree" "$(unix_path "$dir")" >&2 ||
            fail "$dir does not hold the zip's files"
        [ -f "$(unix_path "$dir")/Uninstall.exe" ] || fail "no Uninstall.exe in $dir"
        for shortcut in "${shortcuts[@]}"; do
            IFS='|' read -r -a fields <<<"$shortcut"
            link="${menu[$scope]}/${fields[0]}.lnk"
            [ -f "$link" ] || fail "no shortcut ${fields[0]} in the Start menu of $scope"
            shown=$(python3 "$here/read-shortcut.py" "$link" | paste -s -d '|')
            [ "$shown" = "$dir\\${fields[1]}.exe|$dir|${fields[2 + language]}" ] ||
                fail "the shortcut ${fields[0]} gives [target|working folder|description] [$shown], expected [$dir\\${fields[1]}.exe|$dir|${fields[2 + language]}]"
        done
        [ "$(reg_value "${key[$scope]}" InstallLocation)" = "$dir" ] ||
            fail "${key[$scope]} does not name $dir as InstallLocation"
        value=$(reg_value "${key[$scope]}" DisplayName)
        [[ $value == "${installer_names[language]} "[0-9]* ]] ||
            fail "${key[$scope]} gives the name [$value], expected [${installer_names[language]} VERSION]"
        for value in DisplayVersion NumericVersion Publisher DisplayIcon EstimatedSize UninstallString; do
            [ -n "$(reg_value "${key[$scope]}" $value)" ] || fail "${key[$scope]} has no $value"
        done
        [[ $(reg_value "${key[$scope]}" DisplayName) == *" $(version_of "$scope")" ]] ||
            fail "${key[$scope]}'s name does not end in its version $(version_of "$scope")"
        [ -n "$both" ] || ! "${wine[@]}" reg query "${other_key[$scope]}" >/dev/null 2>&1 ||
            fail "an install for $scope wrote ${other_key[$scope]}"
    }
    # uninstall SCOPE DIR: a silent uninstall leaves nothing of the install.
    uninstall() {
        local scope=$1 dir=$2 shortcut
        "${wine[@]}" "$dir\\Uninstall.exe" /S || fail "the uninstaller in $dir ended with $?"
        # The uninstaller runs on from a copy of itself and returns at once.
        "$wineserver" -w
        if [ -e "$(unix_path "$dir")" ]; then
            find "$(unix_path "$dir")" >&2
            fail "the uninstaller left $dir behind"
        fi
        for shortcut in "${shortcuts[@]}"; do
            [ ! -e "${menu[$scope]}/${shortcut%%|*}.lnk" ] ||
                fail "the uninstaller left the shortcut ${shortcut%%|*} in the Start menu of $scope"
        done
        ! "${wine[@]}" reg query "${key[$scope]}" >/dev/null 2>&1 || fail "the uninstaller left ${key[$scope]}"
        # The copy of itself that it runs on from, and that copy's folder.
        ! compgen -G "$temp/~nsu*" >/dev/null || fail "the uninstaller left $(compgen -G "$temp/~nsu*") in %TEMP%"
    }
    temp=$(unix_path "$(windows_env TEMP)")
    [ -d "$temp" ] || fail "no %TEMP% folder at $temp"
    # no_install SCOPE: nothing is left of an install of SCOPE in its usual
    # folder: no folder, shortcut or entry.
    no_install() {
        local scope=$1 shortcut
        [ ! -e "$(unix_path "${folder[$scope]}")" ] || fail "${folder[$scope]} is still there"
        for shortcut in "${shortcuts[@]}"; do
            [ ! -e "${menu[$scope]}/${shortcut%%|*}.lnk" ] ||
                fail "the shortcut ${shortcut%%|*} is still in the Start menu of $scope"
        done
        ! "${wine[@]}" reg query "${key[$scope]}" >/dev/null 2>&1 || fail "${key[$scope]} is still there"
    }

    # make_version VERSION NUMERIC: this installer made again as another
    # version, from the script and files that cpack left in PACK_DIR (the
    # folder it packed into), into this check's folder; prints its path.
    make_version() {
        local nsi=$pack_dir/_CPack_Packages/win64/NSIS/project.nsi out
        out=$work/versions/captools-$1-win64.exe
        mkdir -p "$work/versions"
        [ -f "$nsi" ] || fail "no $nsi: cpack has not made the installer in $pack_dir"
        (cd "${nsi%/*}" && makensis -V2 "-DVERSION=$1" "-DVERSION_NUMERIC=$2" "-DOUT_FILE=$out" project.nsi) \
            >"$work/versions/$1.log" 2>&1 || { cat "$work/versions/$1.log" >&2; fail "makensis could not make version $1"; }
        echo "$out"
    }
    upgrade_checks() {
        local this older newer older_version=0.9.0+git1.20260101.0123abc newer_version=99.0.0 status
        this=$(this_version)
        older=$(make_version "$older_version" 0.9.0.1)
        newer=$(make_version "$newer_version" 99.0.0.0)
        # For each scope: the older install updated in place, in its folder,
        # by this one's plain /S.
        for scope in everyone me; do
            switches=(/S)
            [ "$scope" = everyone ] || switches+=(/CurrentUser)
            run_this "$older" "${switches[@]}"
            [ "$(version_of "$scope")" = "$older_version" ] || fail "the older installer gave [$(version_of "$scope")]"
            run_installer /S
            check_installed "$scope" "${folder[$scope]}"
            [ "$(version_of "$scope")" = "$this" ] || fail "after the update for $scope the entry names [$(version_of "$scope")], not $this"
            uninstall "$scope" "${folder[$scope]}"
            echo "$older_version for $scope, then this one's plain /S: updated to $this in ${folder[$scope]}, one entry, one pair of shortcuts"
        done
        # This one over an older install of the other scope removes that one
        # (with the older's own uninstaller).
        run_this "$older" /S /AllUsers
        run_installer /S /CurrentUser
        check_installed me "${folder[me]}"
        no_install everyone
        uninstall me "${folder[me]}"
        echo "this one for the user over $older_version for everyone: that install removed first"
        # Over a newer one: refused, silently with exit code 1638, unless
        # /AllowDowngrade.
        run_this "$newer" /S
        status=$(windows_status "$package" /S)
        [ "$status" = 1638 ] || fail "this installer over $newer_version ended with [$status], not 1638"
        [ "$(version_of everyone)" = "$newer_version" ] || fail "the refused downgrade left [$(version_of everyone)]"
        # In the wizard: a question before any page, whose default answer
        # (No) ends it with the same exit code.
        "${wine[@]}" cmd /v:on /c "Z:${package//\//\\} & echo status=!ERRORLEVEL!" >"$work/wizard.log" 2>&1 &
        app_pid=$!
        window=$(wait_for_window "$app_pid" 60 --name '.') || fail "the wizard over $newer_version showed no window"
        xdotool key --window "$window" Return
        for ((i = 0; i < 100; i++)); do
            kill -0 "$app_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$app_pid" 2>/dev/null && fail "the wizard over $newer_version went on after its question's default answer"
        app_pid=
        "$wineserver" -w
        status=$(tr -d '\r' <"$work/wizard.log" | sed -n 's/^status=//p')
        [ "$status" = 1638 ] || fail "the wizard over $newer_version, answered No, ended with [$status], not 1638"
        [ "$(version_of everyone)" = "$newer_version" ] || fail "the wizard's refused downgrade left [$(version_of everyone)]"
        echo "the wizard over $newer_version asks first; its default answer ends it with exit code 1638"
        run_installer /S /AllowDowngrade
        check_installed everyone "${folder[everyone]}"
        [ "$(version_of everyone)" = "$this" ] || fail "/AllowDowngrade left [$(version_of everyone)], not $this"
        uninstall everyone "${folder[everyone]}"
        echo "over $newer_version: refused with exit code 1638, installed with /AllowDowngrade"
    }
    # this_version: this installer's version, from its file name.
    this_version() {
        local name=${package##*/captools-}
        echo "${name%-win64.exe}"
    }

    if [ "$mode" = upgrade ]; then
        upgrade_checks "$@"
        exit 0
    fi

    # Plain /S (as an administrator, which wine's user is) installs for
    # everyone, as it always has; /CurrentUser for the user alone.
    for switches in "everyone /S" "me /S /CurrentUser"; do
        scope=${switches%% *}
        read -r -a switches <<<"${switches#* }"
        run_installer "${switches[@]}"
        check_installed "$scope" "${folder[$scope]}"
        echo "${switches[*]}: for $scope, the zip's $(find "$tree" -type f | wc -l) files in ${folder[$scope]}, shortcuts to them in its Start menu, its entry in ${key[$scope]} and none in ${other_key[$scope]}"
        for pair in "$@"; do
            start_program "$(unix_path "${folder[$scope]}")/${pair%%=*}.exe" "${pair#*=}"
        done
        uninstall "$scope" "${folder[$scope]}"
        echo "uninstalled: no file, shortcut, entry or copy of the uninstaller left"
    done

    # One scope over the other: the other's install goes first, so that a
    # computer never has two entries, two pairs of shortcuts or two folders.
    run_installer /S /AllUsers
    run_installer /S /CurrentUser
    check_installed me "${folder[me]}"
    no_install everyone
    run_installer /S /AllUsers
    check_installed everyone "${folder[everyone]}"
    no_install me
    uninstall everyone "${folder[everyone]}"
    echo "one scope over the other: the other's install was removed first"

    # Both at once, as earlier installers left them: either uninstaller
    # removes its own install and nothing of the other. The user's install is
    # set aside (its folder, shortcuts and entry) while the one for everyone
    # is made, then put back.
    run_installer /S /CurrentUser
    mkdir "$work/saved"
    cp -a "$(unix_path "${folder[me]}")" "$work/saved/folder"
    for shortcut in "${shortcuts[@]}"; do
        cp -a "${menu[me]}/${shortcut%%|*}.lnk" "$work/saved/"
    done
    "${wine[@]}" reg export "${key[me]}" 'C:\saved-entry.reg' >/dev/null 2>&1 || fail "could not save ${key[me]}"
    uninstall me "${folder[me]}"
    run_installer /S /AllUsers
    mkdir -p "$(unix_path "${folder[me]}")" "${menu[me]}"
    cp -a "$work/saved/folder/." "$(unix_path "${folder[me]}")"
    for shortcut in "${shortcuts[@]}"; do
        cp -a "$work/saved/${shortcut%%|*}.lnk" "${menu[me]}/"
    done
    "${wine[@]}" reg import 'C:\saved-entry.reg' >/dev/null 2>&1 || fail "could not restore ${key[me]}"
    check_installed everyone "${folder[everyone]}" 0 both
    check_installed me "${folder[me]}" 0 both
    uninstall me "${folder[me]}"
    check_installed everyone "${folder[everyone]}"
    uninstall everyone "${folder[everyone]}"
    echo "installed for both: each uninstaller removed its own install and left the other's"

    # A later plain /S finds the first install's scope and updates it in the
    # first one's folder, given with /D= (with spaces, under a folder that the
    # installer makes and the uninstaller removes).
    for scope in everyone me; do
        switches=(/S)
        [ "$scope" = everyone ] || switches+=(/CurrentUser)
        moved="C:\\Chosen Place\\caps-$scope"
        run_installer "${switches[@]}" "/D=$moved"
        check_installed "$scope" "$moved"
        run_installer /S
        [ ! -e "$(unix_path "${folder[$scope]}")" ] ||
            fail "a second install for $scope went into ${folder[$scope]}, not into the first one's $moved"
        check_installed "$scope" "$moved"
        uninstall "$scope" "$moved"
        [ ! -e "$(unix_path "C:\\Chosen Place")" ] || fail "the uninstaller left C:\\Chosen Place, which the installer made"
        echo "a later plain /S updated the install for $scope in its folder $moved; the uninstaller removed it and the folder made for it"
    done

    # /? lists the switches in a window, installing nothing.
    "${wine[@]}" "$package" '/?' >"$work/usage.log" 2>&1 &
    app_pid=$!
    window=$(wait_for_window "$app_pid" 60 --name '.') || fail "the installer's /? showed no window"
    echo "/?: a window titled [$(xdotool getwindowname "$window")]"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    "$wineserver" -k 2>/dev/null || true
    no_install everyone
    no_install me

    # In Spanish where Windows speaks Spanish: the installer's and the
    # uninstaller's windows, the shortcuts' descriptions and the entry's
    # name. Wine takes Windows' display language from the locale, which needs
    # to exist here: it is made in this check's own folder rather than in the
    # machine's.
    mkdir "$work/locales"
    localedef -i es_ES -f UTF-8 "$work/locales/es_ES.UTF-8" ||
        fail "could not make the Spanish locale (package locales)"
    spanish=(env LOCPATH="$work/locales" LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8)
    # spanish_window TITLE PROGRAM ARGUMENTS...: PROGRAM's window under the
    # Spanish locale has that title.
    spanish_window() {
        local expected=$1 window shown
        shift
        "${spanish[@]}" "${wine[@]}" "$@" >"$work/window.log" 2>&1 &
        app_pid=$!
        window=$(wait_for_window "$app_pid" "$xvfb_wait_seconds" --name '.') ||
            { cat "$work/window.log" >&2; fail "$1 showed no window"; }
        # The page's own caption, a space on the uninstaller's first page,
        # follows the title.
        shown=$(xdotool getwindowname "$window" | sed 's/ *$//')
        [ "$shown" = "$expected" ] || fail "$1 under a Spanish locale shows [$shown], expected [$expected]"
        echo "$(basename "${1//\\//}") under a Spanish locale: a window titled [$shown]"
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=
        "$wineserver" -k 2>/dev/null || true
    }
    spanish_window "Instalación de ${installer_names[1]}" "$package"
    "${spanish[@]}" "${wine[@]}" "$package" /S /CurrentUser || fail "the Spanish installer ended with $?"
    "$wineserver" -w
    check_installed me "${folder[me]}" 1
    echo "in Spanish: the shortcuts' descriptions and the entry's name [${installer_names[1]} ...]"
    # _?= keeps the uninstaller in its place instead of in a copy of itself.
    spanish_window "Desinstalación de ${installer_names[1]}" "${folder[me]}\\Uninstall.exe" "_?=${folder[me]}"
    "${spanish[@]}" "${wine[@]}" "${folder[me]}\\Uninstall.exe" /S || fail "the Spanish uninstaller ended with $?"
    "$wineserver" -w
    [ ! -e "$(unix_path "${folder[me]}")" ] || fail "the Spanish uninstaller left ${folder[me]}"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
