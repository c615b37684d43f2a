<?xml version="1.0" encoding="UTF-8"?>
<!-- FreeMind maps into the exchange dialect: nodes become branches (title
     from TEXT, else the plain text of a NODE rich content), their built-in
     icons the program's icons where one matches, LINK a link, a NOTE rich
     content an HTML note, and arrow links and links to a node of the map
     connections between branches (matched by ID). A main branch's side and
     a folded node are set by the importer after the build: the dialect has
     no place for them. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tqzt="urn:zentaly:intermediate:1">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/map">
    <tqzt:Zentaly Time="Historic">
      <tqzt:Roots>
        <xsl:apply-templates select="node"/>
      </tqzt:Roots>
    </tqzt:Zentaly>
  </xsl:template>

  <xsl:template match="node">
    <tqzt:Branch>
      <xsl:if test="@ID">
        <xsl:attribute name="Id"><xsl:value-of select="@ID"/></xsl:attribute>
      </xsl:if>
      <xsl:variable name="icons">
        <xsl:for-each select="icon">
          <xsl:call-template name="icon">
            <xsl:with-param name="name" select="@BUILTIN"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:variable>
      <xsl:if test="$icons != ''">
        <xsl:attribute name="Icons"><xsl:value-of select="$icons"/></xsl:attribute>
      </xsl:if>
      <tqzt:BranchText>
        <xsl:choose>
          <xsl:when test="@TEXT"><xsl:value-of select="@TEXT"/></xsl:when>
          <xsl:otherwise>
            <xsl:value-of select="normalize-space(richcontent[@TYPE = 'NODE'])"/>
          </xsl:otherwise>
        </xsl:choose>
      </tqzt:BranchText>
      <xsl:if test="@LINK or richcontent[@TYPE = 'NOTE'] or arrowlink[@DESTINATION]">
        <tqzt:BranchResources>
          <xsl:for-each select="richcontent[@TYPE = 'NOTE']">
            <tqzt:ResourceItem>
              <tqzt:HTMLText Name="Note" PlainText="{normalize-space(.)}">
                <xsl:copy-of select="*[local-name() = 'html']"/>
              </tqzt:HTMLText>
            </tqzt:ResourceItem>
          </xsl:for-each>
          <!-- "#" and a node's ID jumps to that node of the same map: a
               connection to it, never a web address. -->
          <xsl:if test="@LINK and not(starts-with(@LINK, '#'))">
            <tqzt:ResourceItem>
              <tqzt:Hyperlink Url="{@LINK}"/>
            </tqzt:ResourceItem>
          </xsl:if>
          <xsl:if test="starts-with(@LINK, '#') and string-length(@LINK) &gt; 1">
            <tqzt:ResourceItem>
              <tqzt:Relation Target="{substring(@LINK, 2)}"/>
            </tqzt:ResourceItem>
          </xsl:if>
          <xsl:for-each select="arrowlink[@DESTINATION]">
            <tqzt:ResourceItem>
              <tqzt:Relation Target="{@DESTINATION}"/>
            </tqzt:ResourceItem>
          </xsl:for-each>
        </tqzt:BranchResources>
      </xsl:if>
      <xsl:if test="node">
        <tqzt:SubBranches>
          <xsl:apply-templates select="node"/>
        </tqzt:SubBranches>
      </xsl:if>
    </tqzt:Branch>
  </xsl:template>

  <!-- The program's icon for a built-in FreeMind icon, followed by ";";
       nothing for icons without a counterpart. -->
  <xsl:template name="icon">
    <xsl:param name="name"/>
    <xsl:variable name="mapped">
      <xsl:choose>
        <xsl:when test="starts-with($name, 'full-') and string-length($name) = 6 and contains('123456789', substring($name, 6))">
          <xsl:value-of select="concat('priority', substring($name, 6))"/>
        </xsl:when>
        <xsl:when test="$name = 'idea'">idea</xsl:when>
        <xsl:when test="$name = 'button_ok'">check</xsl:when>
        <xsl:when test="$name = 'button_cancel'">cross</xsl:when>
        <xsl:when test="$name = 'help'">question</xsl:when>
        <xsl:when test="$name = 'messagebox_warning'">warning</xsl:when>
        <xsl:when test="$name = 'yes'">exclamation</xsl:when>
        <xsl:when test="$name = 'ksmiletris'">happy</xsl:when>
        <xsl:when test="$name = 'smily_bad'">sad</xsl:when>
        <xsl:when test="$name = 'flag'">flag</xsl:when>
        <xsl:when test="$name = 'bookmark'">star</xsl:when>
        <xsl:when test="$name = 'clock'">clock</xsl:when>
        <xsl:when test="$name = 'gohome'">home</xsl:when>
        <xsl:when test="$name = 'password' or $name = 'encrypted'">key</xsl:when>
        <xsl:when test="$name = 'Mail' or $name = 'korn'">mail</xsl:when>
        <xsl:when test="$name = 'launch'">rocket</xsl:when>
        <xsl:when test="$name = 'family'">people</xsl:when>
        <xsl:when test="$name = 'bell'">exclamation</xsl:when>
        <xsl:when test="$name = 'stop-sign' or $name = 'stop'">cross</xsl:when>
        <xsl:when test="$name = 'calendar'">calendar</xsl:when>
        <xsl:when test="$name = 'attach'">pin</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="$mapped != ''">
      <xsl:value-of select="concat($mapped, ';')"/>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
