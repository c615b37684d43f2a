<?xml version="1.0" encoding="UTF-8"?>
<!-- The slide descriptions of a map: one slide per branch that is exported,
     depth first, each with its title shape, the bullet list of its exported
     sub-branches and the place where the exporter puts its text shapes. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"
    exclude-result-prefixes="a r p">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:param name="include_empty_branches" select="'NO'"/>
  <xsl:param name="include_textnote_placeholders" select="'NO'"/>

  <xsl:template match="/">
    <slides>
      <xsl:apply-templates select="/*/branch[not(@export = '0')]"/>
    </slides>
  </xsl:template>

  <xsl:template name="title">
    <xsl:choose>
      <xsl:when test="title"><xsl:value-of select="title"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="@title"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="branch">
    <xsl:variable name="children" select="branch[not(@export = '0')]"/>
    <xsl:variable name="notes" select="$include_textnote_placeholders = 'YES' and note[not(@export = '0')]"/>
    <xsl:if test="$include_empty_branches = 'YES' or not(parent::branch) or $children or $notes
                  or reference or picture or comment or connection">
      <p:sld>
        <p:cSld name="{{{@uid}}}">
          <p:spTree>
            <p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>
            <p:grpSpPr/>
            <p:sp>
              <p:nvSpPr><p:cNvPr id="2" name="Title"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr>
              <p:spPr/>
              <p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US"/><a:t><xsl:call-template name="title"/></a:t></a:r></a:p></p:txBody>
            </p:sp>
            <xsl:if test="$children">
              <p:sp>
                <p:nvSpPr><p:cNvPr id="3" name="_KP_BulletList_"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph type="body" idx="1"/></p:nvPr></p:nvSpPr>
                <p:spPr/>
                <p:txBody>
                  <a:bodyPr/><a:lstStyle/>
                  <xsl:for-each select="$children">
                    <a:p><a:r><a:rPr lang="en-US"/><a:t><xsl:call-template name="title"/></a:t></a:r></a:p>
                  </xsl:for-each>
                </p:txBody>
              </p:sp>
            </xsl:if>
            <slideFooterPlaceholder/>
          </p:spTree>
        </p:cSld>
        <p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>
      </p:sld>
    </xsl:if>
    <xsl:apply-templates select="$children"/>
  </xsl:template>
</xsl:stylesheet>
