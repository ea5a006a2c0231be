#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The MSI (for a school's IT, msiexec /i ... /qn) and the portable ZIP (for
a USB stick) of a Windows build, both from the same install tree that the
setup program is made of (cmake --install). Prints the MSI's and the ZIP's
paths, one a line.

The MSI is made with Debian's wixl. wixl drops every string beyond ASCII
from the tables it writes, so the Japanese names go in as ASCII stand-ins
and are put right afterwards with msibuild, once the database is in code
page 932, which Windows Installer reads them in.
Usage: scripts/windows/msi-zip.py <build-dir> <output-dir>"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import quoteattr

# Never changes: Windows Installer knows a later version of this program by
# it and replaces the earlier one.
UPGRADE_CODE = "c6d3df83-2341-4b8c-adcf-e75f3fb7c95d"
# The Start-menu entries' component, which wixl cannot derive one for.
MENU_COMPONENT = "2f0d5e3a-8c71-4b5e-9f6d-3a1e7c44b2d9"
# Beside the programs in the ZIP: the programs run portable where it is.
PORTABLE_MARKER = "portable.txt"
PORTABLE_TEXT = ("このファイルがプログラムと同じフォルダにあると、超能力実験は持ち運び用として動きます。\r\n"
                 "記録ファイルはこのフォルダの「記録」フォルダに保存され、パソコンには何も書き込みません。\r\n")
UNINSTALL_NAME = "アンインストール"


def run(*args, cwd=None):
    subprocess.run(args, check=True, stdout=sys.stderr, cwd=cwd)


def stage(build, folder):
    """The install tree of the build, as the setup program holds it."""
    run("cmake", "--install", build, "--prefix", folder)
    strip = shutil.which("x86_64-w64-mingw32-strip")
    if strip:
        for name in os.listdir(folder):
            if name.endswith(".exe"):
                run(strip, os.path.join(folder, name))


class Ids:
    def __init__(self):
        self.count = 0

    def next(self, kind):
        self.count += 1
        return f"{kind}{self.count}"


def wxs(config, tree, icon, work):
    """The WiX source of the MSI, and the Japanese names it stands ASCII in
    for: {(table, key column, key, column): text}. wixl takes the files'
    paths relative to the folder it runs in, work."""
    ids = Ids()
    japanese = {}

    def directory(path, indent):
        lines = []
        for name in sorted(os.listdir(path)):
            full = os.path.join(path, name)
            if os.path.isdir(full):
                folder_id = ids.next("d")
                lines.append(f'{indent}<Directory Id="{folder_id}" Name={quoteattr(name)}>')
                lines += directory(full, indent + "  ")
                lines.append(f"{indent}</Directory>")
            else:
                component = ids.next("c")
                file_id = ids.next("f")
                lines.append(f'{indent}<Component Id="{component}" Guid="*" Win64="yes">'
                             f'<File Id="{file_id}" Source={quoteattr(os.path.relpath(full, work))} '
                             f'KeyPath="yes"/>'
                             f"</Component>")
        return lines

    body = directory(tree, "          ")
    components = [line.split('"')[1] for line in body if "<Component " in line]

    shortcuts = []
    for number, (name, target) in enumerate(config["shortcuts"], 1):
        shortcut = f"s{number}"
        japanese[("Shortcut", "Shortcut", shortcut, "Name")] = f"ENTRY{number}.LNK|{name}"
        # The entries pass --documents: the program then starts in the
        # user's Documents folder wherever it has been moved to, which a
        # shortcut's start folder fixed at install time cannot know.
        shortcuts.append(f'<Shortcut Id="{shortcut}" Name="entry{number}" '
                         f'Target="[INSTALLDIR]{target}.exe" Arguments="--documents" '
                         f'Icon="program.ico" Advertise="no"/>')
    japanese[("Shortcut", "Shortcut", "uninstall", "Name")] = f"UNINST.LNK|{UNINSTALL_NAME}"
    shortcuts.append('<Shortcut Id="uninstall" Name="uninstall" '
                     'Target="[System64Folder]msiexec.exe" Arguments="/x [ProductCode]" '
                     'Icon="program.ico" Advertise="no"/>')
    japanese[("Directory", "Directory", "MENU", "DefaultDir")] = f"ESPMENU|{config['product']}"
    japanese[("Property", "Property", "ProductName", "Value")] = config["product"]

    text = f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="product" Language="1041" Version={quoteattr(config['version'])}
           Manufacturer={quoteattr(config['vendor'])} UpgradeCode="{UPGRADE_CODE}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description={quoteattr(config['package'])} Manufacturer={quoteattr(config['vendor'])}/>
    <MajorUpgrade DowngradeErrorMessage="A later version is installed already."/>
    <Media Id="1" Cabinet="program.cab" EmbedCab="yes"/>
    <Icon Id="program.ico" SourceFile={quoteattr(os.path.relpath(icon, work))}/>
    <Property Id="ARPPRODUCTICON" Value="program.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name={quoteattr(config['package'])}>
{os.linesep.join(body)}
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Directory Id="MENU" Name="menu">
          <Component Id="menu" Guid="{MENU_COMPONENT}" Win64="yes">
            {''.join(shortcuts)}
            <RemoveFolder Id="menu" On="uninstall"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="program" Level="1">
      {''.join(f'<ComponentRef Id="{c}"/>' for c in components + ['menu'])}
    </Feature>
  </Product>
</Wix>
"""
    return text, japanese


def make_msi(config, tree, output, work):
    source = os.path.join(work, "program.wxs")
    text, japanese = wxs(config, tree, config["icon"], work)
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    run("wixl", "-a", "x64", "-o", output, source, cwd=work)
    codepage = os.path.join(work, "_ForceCodepage.idt")
    with open(codepage, "w", encoding="ascii", newline="") as f:
        f.write("\r\n\r\n932\t_ForceCodepage\r\n")
    run("msibuild", output, "-i", codepage)
    queries = []
    for (table, key_column, key, column), value in japanese.items():
        queries += ["-q", f"UPDATE `{table}` SET `{column}`='{value}' WHERE `{key_column}`='{key}'"]
    run("msibuild", output, *queries)


def make_zip(config, tree, output):
    """The install tree in one folder, with the marker that makes it portable;
    no uninstaller, as nothing is installed. Names are UTF-8, as the
    Explorer of Windows 10 and later reads them."""
    top = f"{config['package']}-{config['version']}-portable"
    if os.path.exists(output):
        os.remove(output)
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for folder, dirs, names in os.walk(tree):
            dirs.sort()
            for name in sorted(names):
                full = os.path.join(folder, name)
                relative = os.path.relpath(full, tree).replace(os.sep, "/")
                archive.write(full, f"{top}/{relative}")
        archive.writestr(f"{top}/{PORTABLE_MARKER}", PORTABLE_TEXT.encode("utf-8"))


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    build, output = (os.path.abspath(a) for a in sys.argv[1:])
    with open(os.path.join(build, "windows-packages.json"), encoding="utf-8") as f:
        config = json.load(f)
    os.makedirs(output, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="esp-msi-zip-") as work:
        tree = os.path.join(work, "tree")
        stage(build, tree)
        base = f"{config['package']}-{config['version']}-win64"
        msi = os.path.join(output, base + ".msi")
        archive = os.path.join(output, base + "-portable.zip")
        make_msi(config, tree, msi, work)
        make_zip(config, tree, archive)
    print(msi)
    print(archive)


if __name__ == "__main__":
    main()
