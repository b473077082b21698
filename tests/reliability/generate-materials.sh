#!/usr/bin/env bash
# Writes an invented pair of material files into FOLDER: MATERIALS materials,
# each with a cell for PARTNERS partners (itself and the ones after it).
#   generate-materials.sh FOLDER MATERIALS PARTNERS
set -euo pipefail
folder=$1 materials=$2 partners=$3

awk -v count="$materials" 'BEGIN {
  for (m = 0; m < count; m++) {
    printf "Material.active %d\r\nMaterial.name \"Generated %05d\"\r\nMaterial.type %d\r\n", m, m, m % 4
    printf "Material.friction 0.%02d\r\nMaterial.elasticity 0.%02d\r\nMaterial.resistance %d.%d\r\n\r\n",
           m % 97, m % 89, m % 7, m % 10
  }
}' >"$folder/MaterialManagerDefine.con"

awk -v count="$materials" -v partners="$partners" 'BEGIN {
  printf "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n"
  for (m = 0; m < count; m++) {
    for (p = 0; p < partners; p++) {
      q = (m + p) % count
      printf "MaterialManager.createCell %d %d\r\nMaterialManager.damageMod 0.%d\r\n", m, q, (m + q) % 10
      printf "MaterialManager.friction 0.%02d\r\nMaterialManager.effectTemplate e_impact_%05d_%05d\r\n", (m * q) % 100, m, q
      printf "MaterialManager.soundTemplate s_impact_%05d\r\nMaterialManager.penetrationDeviation %d %d\r\n", q, m % 10, q % 4
    }
  }
}' >"$folder/MaterialManagerSettings.con"
