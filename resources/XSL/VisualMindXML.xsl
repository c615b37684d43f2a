<?xml version="1.0" encoding="UTF-8"?>
<!-- Visual Mind maps into the exchange dialect, titles and hierarchy only: an
     element with a title (a Text, Title, Name or Caption attribute, or such a
     child element holding text) is a branch; elements without one are passed
     through, so their titled descendants hang under the nearest titled
     ancestor. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tqzt="urn:zentaly:intermediate:1">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/*">
    <tqzt:Zentaly Time="Historic">
      <tqzt:Roots>
        <xsl:apply-templates select="*" mode="walk"/>
      </tqzt:Roots>
    </tqzt:Zentaly>
  </xsl:template>

  <xsl:template match="*" mode="walk">
    <xsl:variable name="title"
        select="(@Text | @text | @Title | @title | @Name | @name | @Caption | @caption
                 | *[local-name() = 'Text' or local-name() = 'Title' or local-name() = 'Caption'][not(*)])[1]"/>
    <xsl:choose>
      <xsl:when test="$title">
        <tqzt:Branch>
          <tqzt:BranchText><xsl:value-of select="normalize-space($title)"/></tqzt:BranchText>
          <tqzt:SubBranches>
            <xsl:apply-templates select="*" mode="walk"/>
          </tqzt:SubBranches>
        </tqzt:Branch>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates select="*" mode="walk"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
